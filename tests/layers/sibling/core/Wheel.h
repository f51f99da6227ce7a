/*
 * Declares spin() for its includers and depends on no other header.
 */
#pragma once

int spin();
