#pragma once
// Marks the interface of the window library for export; everything else stays hidden.
#define ZUI_API __attribute__((visibility("default")))
