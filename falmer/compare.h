// Choosing the newest or largest file for a name or mask, and comparing two
// such choices.
#pragma once

#include "../common/services.h"

bool stamp_is_newer(const dos::FileStamp& a, const dos::FileStamp& b);

// Each leaves the chosen file in `choice` (cleared first) and tells whether
// anything matched; when nothing did it writes the "No file matching " line.
bool pick_newest(Text name, dos::FindRecord& choice);
bool pick_largest(Text name, dos::FindRecord& choice);

// Each writes its messages and verdict line and returns the result flag.
bool compare_by_age(Text name1, Text name2);
bool compare_by_size(Text name1, Text name2);
