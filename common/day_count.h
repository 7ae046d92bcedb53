// Calendar days as DOS dates count them: from 1 January 1980 (day 0), every
// year divisible by four a leap year, which holds for 1901 to 2099.
#pragma once

#include "text.h"

// Any year, before 1980 too (host file stamps lie outside DOS's range).
// Month 0 counts as January and 13 to 15 as past December, so that every
// real date keeps its place in the order.
int64_t day_count(int32_t year, int month, int day);
