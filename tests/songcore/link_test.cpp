// The link primitive: walking, gaps, breaking and splicing chains.
#include <gtest/gtest.h>

#include <vector>

#include "songcore/link.h"

namespace {
// A chain of n links joined in order, owned by the fixture.
struct Chain {
    // The vector is sized once and never grows, so the addresses the links hold of each other stay
    // valid.
    explicit Chain(int n) : links(n)
    {
        for (int i = 1; i < n; ++i)
            links[i - 1].Append(&links[i]);
    }
    TLink* operator[](int i) { return &links[i]; }
    std::vector<TLink> links;
};

std::vector<TLink*> Walk(TLink* from)
{
    std::vector<TLink*> out;
    for (TLink* l = from; l; l = l->Next())
        out.push_back(l);
    return out;
}
} // namespace

TEST(Link, WalksStopAtTheEnds)
{
    Chain c(3);
    // A count of 0 returns the link itself, and a walk past the end gives null.
    EXPECT_EQ(c[0]->Next(0), c[0]);
    EXPECT_EQ(c[0]->Prev(-3), c[0]);
    EXPECT_EQ(c[0]->Next(2), c[2]);
    EXPECT_EQ(c[0]->Next(5), nullptr);
    EXPECT_EQ(c[2]->Move(-2), c[0]);
    EXPECT_EQ(c[1]->Move(1), c[2]);
    EXPECT_EQ(c[1]->Start(), c[0]);
    EXPECT_EQ(c[1]->End(), c[2]);
}

TEST(Link, GapCountsToTheEndWhenTheTargetIsNotAhead)
{
    Chain c(4);
    Chain other(1);
    EXPECT_EQ(c[0]->GetGap(c[0]), 0);
    EXPECT_EQ(c[0]->GetGap(c[3]), 3);
    // In a four-link chain c[2] to the end covers c[2] and c[3], so the gap is 2.
    EXPECT_EQ(c[2]->GetGap(c[0]), 2); // behind: links from c[2] to the end, itself included
    // A link of another chain, like null, is not ahead, so the count runs from c[1] to the end: 3.
    EXPECT_EQ(c[1]->GetGap(other[0]), 3);
    EXPECT_EQ(c[1]->GetGap(nullptr), 3);
}

TEST(Link, BreakJoinsTheNeighbours)
{
    Chain c(3);
    // Breaking a middle link returns its predecessor and leaves the link with neither neighbour.
    EXPECT_EQ(c[1]->Break(), c[0]);
    EXPECT_EQ(Walk(c[0]), (std::vector<TLink*>{c[0], c[2]}));
    EXPECT_EQ(c[1]->Prev(), nullptr);
    EXPECT_EQ(c[1]->Next(), nullptr);

    Chain d(3);
    // Breaking the first link returns its successor, which now starts the chain.
    EXPECT_EQ(d[0]->Break(), d[1]);
    EXPECT_EQ(Walk(d[1]), (std::vector<TLink*>{d[1], d[2]}));

    TLink alone;
    EXPECT_EQ(alone.Break(), nullptr);

    Chain e(5);
    // The run e[1] to e[3] comes out as a chain of its own, and e[0] is joined to e[4].
    EXPECT_EQ(e[1]->Break(e[3]), e[0]);
    EXPECT_EQ(Walk(e[0]), (std::vector<TLink*>{e[0], e[4]}));
    EXPECT_EQ(Walk(e[1]), (std::vector<TLink*>{e[1], e[2], e[3]}));
}

TEST(Link, InsertsSpliceWholeChains)
{
    Chain c(2);
    Chain run(2);
    // InsertBefore returns the first link of the spliced run, InsertAfter below its last.
    EXPECT_EQ(c[1]->InsertBefore(run[0]), run[0]);
    EXPECT_EQ(Walk(c[0]), (std::vector<TLink*>{c[0], run[0], run[1], c[1]}));
    EXPECT_EQ(c[1]->Prev(), run[1]);

    Chain d(2);
    Chain tail(2);
    EXPECT_EQ(d[0]->InsertAfter(tail[0]), tail[1]);
    EXPECT_EQ(Walk(d[0]), (std::vector<TLink*>{d[0], tail[0], tail[1], d[1]}));
    EXPECT_EQ(d[1]->Prev(), tail[1]);

    // Inserting in front of a chain's first link leaves the owner's first pointer to the owner.
    Chain e(1);
    TLink fresh;
    e[0]->InsertBefore(&fresh);
    EXPECT_EQ(e[0]->Start(), &fresh);

    // Inserting null changes nothing and returns null.
    EXPECT_EQ(e[0]->InsertBefore(nullptr), nullptr);
    EXPECT_EQ(e[0]->InsertAfter(nullptr), nullptr);
    EXPECT_EQ(e[0]->InsertAfter(&fresh, nullptr), nullptr);
}
