/*
 * Declares spin(), defined in Wheel.cpp, and includes no other header.
 */
#pragma once

int spin();
