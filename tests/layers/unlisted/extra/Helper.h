/*
 * Declares help(), which Settings.cpp calls to give stopLevel() its result.
 */
#pragma once

int help();
