// The song model's objects come from a block pool: blocks of every size stay apart and keep their
// content while others are given back and handed out again, and a large song's memory goes back
// to the system when the song is deleted. Objects made on one thread may be deleted on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "songcore/songcore.h"

namespace {

// The model objects of one kind of test record: what was made, and the values put in it.
struct TMade {
    TLink* object;
    int kind; // 0 note, 1 controller, 2 event-list node, 3 bar
    std::size_t size;
    int value;
};

TLink* Make(int kind, int value, TBar* bar)
{
    switch (kind) {
    case 0: return new TNote(value, value + 1, value % 128, (value / 128) % 128);
    case 1: return new TCtrl(value, 0xB0, static_cast<unsigned char>(value % 128), static_cast<unsigned char>(value / 128 % 128));
    case 2: return new TEventList(reinterpret_cast<TEvent*>(static_cast<std::intptr_t>(value) * 8));
    default: return new TBar(reinterpret_cast<TTrack*>(static_cast<std::intptr_t>(value) * 16), nullptr, bar);
    }
}

bool Holds(const TMade& m, TBar* bar)
{
    const int v = m.value;
    if (m.kind == 0) {
        auto* n = static_cast<TNote*>(m.object);
        return n->GetType() == EventType::Note && n->nStart == v && n->nDuration == v + 1 && n->nPitch == v % 128 &&
               n->nVelocity == v / 128 % 128;
    }
    if (m.kind == 1) {
        auto* c = static_cast<TCtrl*>(m.object);
        return c->GetType() == EventType::Ctrl && c->nStart == v && c->d1 == 0xB0 && c->d2 == v % 128 &&
               c->d3 == v / 128 % 128;
    }
    if (m.kind == 2)
        return static_cast<TEventList*>(m.object)->epEvent == reinterpret_cast<TEvent*>(static_cast<std::intptr_t>(v) * 8);
    auto* b = static_cast<TBar*>(m.object);
    return b->tpTrack == reinterpret_cast<TTrack*>(static_cast<std::intptr_t>(v) * 16) && b->lpNext == bar;
}

void Delete(const TMade& m)
{
    if (m.kind <= 1)
        delete static_cast<TEvent*>(m.object);
    else if (m.kind == 2)
        delete static_cast<TEventList*>(m.object);
    else
        delete static_cast<TBar*>(m.object);
}

std::size_t Size(int kind)
{
    const std::size_t sizes[] = {sizeof(TNote), sizeof(TCtrl), sizeof(TEventList), sizeof(TBar)};
    return sizes[kind];
}

// Every object still holds what it was made with, no two blocks overlap; then all are deleted.
void ExpectIntactAndApartThenDelete(std::vector<TMade>& made, TBar* anchor)
{
    for (const TMade& m : made)
        ASSERT_TRUE(Holds(m, anchor)) << "object of " << m.size << " bytes made with " << m.value;
    std::sort(made.begin(), made.end(), [](const TMade& a, const TMade& b) { return a.object < b.object; });
    for (std::size_t i = 1; i < made.size(); ++i)
        ASSERT_LE(reinterpret_cast<std::uintptr_t>(made[i - 1].object) + made[i - 1].size,
                  reinterpret_cast<std::uintptr_t>(made[i].object));
    for (const TMade& m : made)
        Delete(m);
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

} // namespace

TEST(Pool, BlocksOfEverySizeStayApartAndKeepTheirContent)
{
    // Enough objects of each kind for several slabs, given back in a random order and made
    // again, twice over: the given-back blocks and fresh slabs both serve the new objects.
    TBar anchor(nullptr);
    std::mt19937 random(7);
    std::vector<TMade> made;
    int value = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 120'000; ++i) {
            const int kind = static_cast<int>(random() % 4);
            made.push_back({Make(kind, value, &anchor), kind, Size(kind), value});
            ++value;
        }
        std::shuffle(made.begin(), made.end(), random);
        for (std::size_t i = made.size() / 2; i < made.size(); ++i)
            Delete(made[i]);
        made.resize(made.size() / 2);
    }
    ExpectIntactAndApartThenDelete(made, &anchor);
}

TEST(Pool, ALargeSongsMemoryGoesBackWhenItIsDeleted)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer every model object is a heap block of its own";
#elif defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's shadow of the song's memory stays resident";
#endif
    const long before = ResidentKb();
    {
        TSong song(0);
        TTrack* track = song.AppNewTrack();
        ASSERT_NE(track, nullptr);
        for (int i = 0; i < 1'000'000; ++i)
            ASSERT_NE(track->AppNewNote(24, 36 + i % 48, 100), nullptr);
        EXPECT_GT(ResidentKb() - before, 50'000) << "a million notes hold at least 50 MB";
    }
    EXPECT_LT(ResidentKb() - before, 8'000) << "the song's memory stays with the process after it is deleted";
}

TEST(Pool, ObjectsMadeOnOneThreadMayBeDeletedOnAnother)
{
    // A worker makes objects of every kind; the test deletes half of them while the worker
    // makes more (its blocks come back to the worker's pool from this thread), then the worker
    // deletes the objects this thread made. What is left keeps its content throughout, and the
    // blocks never overlap.
    TBar anchor(nullptr);
    std::vector<TMade> byWorker, byTest;
    std::thread([&] {
        for (int i = 0; i < 60'000; ++i)
            byWorker.push_back({Make(i % 4, i, &anchor), i % 4, Size(i % 4), i});
    }).join();
    for (int i = 0; i < 60'000; ++i)
        byTest.push_back({Make(i % 4, 100'000 + i, &anchor), i % 4, Size(i % 4), 100'000 + i});
    std::thread worker([&] {
        for (int i = 60'000; i < 120'000; ++i)
            byWorker.push_back({Make(i % 4, i, &anchor), i % 4, Size(i % 4), i});
    });
    std::mt19937 random(11);
    std::shuffle(byTest.begin(), byTest.end(), random);
    for (std::size_t i = byTest.size() / 2; i < byTest.size(); ++i)
        Delete(byTest[i]);
    byTest.resize(byTest.size() / 2);
    worker.join();
    for (std::size_t i = 0; i < byWorker.size(); i += 2)
        Delete(byWorker[i]);
    std::vector<TMade> kept;
    for (std::size_t i = 1; i < byWorker.size(); i += 2)
        kept.push_back(byWorker[i]);
    std::thread([&] {
        for (int i = 0; i < 40'000; ++i)
            kept.push_back({Make(i % 4, 200'000 + i, &anchor), i % 4, Size(i % 4), 200'000 + i});
        for (const TMade& m : byTest)
            Delete(m);
    }).join();
    ExpectIntactAndApartThenDelete(kept, &anchor);
}
