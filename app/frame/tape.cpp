/*
 * Turns the transport panel's buttons and place bar into calls on the parent's current song and
 * its engine, or into PM_START and PM_RECORD posted to the parent. Home, End and the place bar
 * move the song's time only while it does not play. Each change of place is shown by posting
 * PM_TIME to the panel itself, with a zero-based bar in lParam's low 16 bits and a zero-based beat
 * in wParam; PM_STOP carries the tick the engine stopped at.
 */
#include "frame/tape.h"

#include "frame/engine_link.h"
#include "newres.h"
#include "frame/position.h"
#include "songcore/position.h"
#include "frame/seq.h"
#include "frame/seq_messages.h"
#include "songcore/songcore.h"

TTapeDialog::TTapeDialog(TSeqWindow* parent, const std::string& templateName)
    : TDialog(parent, templateName), Parent(parent)
{
    // The display is never cut: positions past four-digit bars still show whole.
    Clock = new TStatic(this, IDC_TAPE_CLOCK, 0);
    PlaceBar = new TScrollBar(this, IDC_TAPE_PLACEBAR);
}

std::string TTapeDialog::GetClassName() const { return "TAPE"; }

const TMessageMap& TTapeDialog::MessageMap() const
{
    static const TMessageMap map = TMessageMap(&TDialog::MessageMap())
                                       .Command(IDC_TAPE_RECORD, &TTapeDialog::TapeRecord)
                                       .Command(IDC_TAPE_PLAY, &TTapeDialog::TapePlay)
                                       .Command(IDC_TAPE_STOP, &TTapeDialog::TapeStop)
                                       .Command(IDC_TAPE_PAUSE, &TTapeDialog::TapePause)
                                       .Command(IDC_TAPE_HOME, &TTapeDialog::TapeHome)
                                       .Command(IDC_TAPE_END, &TTapeDialog::TapeEnd)
                                       .Notify(IDC_TAPE_PLACEBAR, &TTapeDialog::TapeHandlePlaceBar)
                                       .Message(PM_TIME, &TTapeDialog::PMTime)
                                       .Message(PM_STOP, &TTapeDialog::PMStop);
    return map;
}

void TTapeDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The range stays empty until SetSongRange is called for a song; the PM_TIME posted with zeros
    // shows bar 1, beat 1.
    PlaceBar->SetRange(0, 0);
    PostMessage(PM_TIME, 0, 0);
}

TSong* TTapeDialog::Song() { return Parent ? Parent->Song() : nullptr; }

void TTapeDialog::SetSongRange()
{
    if (TSong* s = Song()) PlaceBar->SetRange(0, static_cast<int>(s->GetBarsNum()) - 1);
}

void TTapeDialog::ShowStart()
{
    PlaceBar->SetPosition(0);
    PostMessage(PM_TIME, 0, 0);
}

void TTapeDialog::TapeRecord() { Parent->PostMessage(PM_RECORD, 0, 0); }

void TTapeDialog::TapePlay()
{
    TSong* s = Song();
    if (!s) return;
    TSongEngine& e = SongEngine();
    // A pausing song goes back to Pause, a stopped one is started by the main window at its
    // current tick, and a playing one is left alone.
    if (e.IsPausing(*s)) e.Pause(*s);
    else if (!e.IsPlaying(*s)) Parent->PostMessage(PM_START, 0, static_cast<LPARAM>(s->GetTime()));
}

void TTapeDialog::TapeStop()
{
    if (TSong* s = Song()) SongEngine().Stop(*s);
}

void TTapeDialog::TapePause()
{
    if (TSong* s = Song()) SongEngine().Pause(*s);
}

void TTapeDialog::TapeHome()
{
    TSong* s = Song();
    if (!s || SongEngine().IsPlaying(*s)) return;
    s->SetTime(0);
    PostMessage(PM_TIME, 0, 0);
}

void TTapeDialog::TapeEnd()
{
    TSong* s = Song();
    if (!s || SongEngine().IsPlaying(*s)) return;
    s->SetTime(s->GetLength());
    // The bar posted is the song's bar count, so with 8 bars the display reads bar 9, beat 1: the
    // place just past the last bar.
    PostMessage(PM_TIME, 0, static_cast<LPARAM>(s->GetBarsNum()));
}

void TTapeDialog::TapeHandlePlaceBar()
{
    const int nPos = PlaceBar->GetPosition();
    TSong* s = Song();
    // While the song plays only the display follows the bar; when it is stopped, the song's time
    // also moves to the start tick of bar nPos.
    if (s && !SongEngine().IsPlaying(*s)) s->SetTime(s->MeterMap().BarStart(nPos));
    PostMessage(PM_TIME, 0, nPos);
}

void TTapeDialog::PMTime(TMessage& m)
{
    // Both values are zero-based: lParam 3 and wParam 1 show bar 4, beat 2.
    const auto bar = static_cast<std::int32_t>(static_cast<std::uint16_t>(m.LParam & 0xFFFF));
    Clock->SetText(FormatPosition(TPosition{bar + 1, static_cast<std::int32_t>(m.WParam) + 1, 0}));
    PlaceBar->SetPosition(bar);
}

void TTapeDialog::PMStop(TMessage& m)
{
    TSong* s = Song();
    if (!s) return;
    // The position of the tick the engine stopped at, from the song's meter map.
    Clock->SetText(FormatPosition(PositionAt(s->MeterMap(), static_cast<Ticks>(m.LParam))));
}
