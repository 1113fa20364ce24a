#include "ui/message_map.h"

TMessageMap& TMessageMap::Add(Kind kind, int number, Handler handler)
{
    entries_.push_back({kind, number, std::move(handler)});
    return *this;
}

const TMessageMap::Handler* TMessageMap::Find(Kind kind, int number) const
{
    for (const TMessageMap* m = this; m; m = m->base_)
        for (const Entry& e : m->entries_)
            if (e.kind == kind && e.number == number) return &e.handler;
    return nullptr;
}
