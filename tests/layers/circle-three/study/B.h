/*
 * Declares b(), which B.cpp defines, and includes no other header.
 */
#pragma once

int b();
