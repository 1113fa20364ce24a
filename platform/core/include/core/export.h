#pragma once
// Marks the interface of the platform core library for export; everything else stays hidden.
#define ZCORE_API __attribute__((visibility("default")))
