/*
 * Declares spin(), one of the three terms that study() adds up.
 */
#pragma once

int spin();
