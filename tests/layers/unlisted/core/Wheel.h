/*
 * Declares spin(), a function without parameters, and includes nothing.
 */
#pragma once

int spin();
