/*
 * Declares chart(), which gives report() its result, and includes nothing.
 */
#pragma once

int chart();
