/*
 * A message map holds handlers for a kind and an inclusive number range. Find searches this map's
 * entries in order, then each base map, and the first match wins.
 */
#include "ui/message_map.h"

TMessageMap& TMessageMap::Add(Kind kind, int number, Handler handler, int last)
{
    entries_.push_back({kind, number, last, std::move(handler)});
    return *this;
}

const TMessageMap::Handler* TMessageMap::Find(Kind kind, int number) const
{
    for (const TMessageMap* m = this; m; m = m->base_)
        for (const Entry& e : m->entries_)
            if (e.kind == kind && e.number <= number && number <= e.last) return &e.handler;
    return nullptr;
}
