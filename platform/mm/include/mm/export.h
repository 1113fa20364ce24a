#pragma once
// Marks the interface of the multimedia library for export; everything else stays hidden.
#define ZMM_API __attribute__((visibility("default")))
