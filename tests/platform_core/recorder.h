#pragma once
// A message receiver for tests that keeps what DispatchPending delivers.
#include <vector>

#include "core/message.h"

struct Recorder {
    std::vector<PostedMessage> got;

    static void Receive(void* self, const PostedMessage& m)
    {
        static_cast<Recorder*>(self)->got.push_back(m);
    }
    void Install() { SetMessageReceiver(&Recorder::Receive, this); }
};

// Drops whatever earlier tests in this process left queued.
inline void DrainQueue()
{
    SetMessageReceiver(nullptr, nullptr);
    while (DispatchPending() != 0) {
    }
    DispatchPending();
}
