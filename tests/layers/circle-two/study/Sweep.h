/*
 * Declares sweep(), which Sweep.cpp defines by calling into SweepReport.h.
 */
#pragma once

int sweep();
