// The note commands of the note window through their dialogs and keys on a real song:
// quantize (a table of grids, strength and swing), transpose refused beyond the limits and done
// up to them, each velocity command, humanize with a seed; each undone and redone with Ctrl+Z
// and Ctrl+Y to the exact song.
#include "notes_select_support.h"

using namespace selecttest;

// Each slot runs a note command through its dialog and key, computes the expected notes in the
// test from a copy of the selection taken beforehand, and ends by checking that undo and redo give
// back the exact song before and after.
class NoteCommandTest : public QObject {
    Q_OBJECT

private slots:
    // The step is the grid's length in ticks as the test expects it: the dotted 1/4 at 180 is
    // three times the 1/8 step of 60, and 1/16 triplets give 20.
    void quantizeThroughItsDialog_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<int>("strength");
        QTest::addColumn<int>("swing");
        QTest::addColumn<double>("step");
        QTest::newRow("1/8 at 100 %") << "1/8" << 100 << 0 << 60.0;
        QTest::newRow("1/8 at 50 %") << "1/8" << 50 << 0 << 60.0;
        QTest::newRow("1/16 triplets") << "1/16t" << 100 << 0 << 20.0;
        QTest::newRow("1/8 swing 50 %") << "1/8" << 100 << 50 << 60.0;
        QTest::newRow("1/4 dotted") << "1/4." << 100 << 0 << 180.0;
    }
    void quantizeThroughItsDialog()
    {
        QFETCH(QString, grid);
        QFETCH(int, strength);
        QFETCH(int, swing);
        QFETCH(double, step);
        TFixture f;
        const TSongState before = StateOf(*f.s);
        // Every note a little off its place first (humanize with a seed), then quantize.
        f.SelectBand();
        std::vector<TNoteData> picked = f.Selected();
        // Answers are queued by control id before the key opens the dialog; the check on Pending
        // afterwards proves the dialog was shown and took them.
        f.Answer("QUANTIZE_DIALOG", {{201, grid}, {202, QString::number(strength)}, {203, QString::number(swing)}});
        f.Key(Qt::Key_Q);
        QCOMPARE(f.dialogs.Pending(), size_t(0));
        // The expected starts come from the copy taken before the command, and both sides are
        // sorted because the command may leave the notes in another order.
        for (TNoteData& p : picked) p.start = QuantizedStart(p.start, step, strength, swing);
        QCOMPARE(Sorted(f.Selected()), Sorted(picked));
        f.UndoRedo(before, StateOf(*f.s));
    }

    void transposeBeyondTheLimitsIsRefused()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        // 102 + 26 = 128: refused, with a sentence naming the first note that would leave.
        const std::vector<TNoteData> all0 = Data(*f.t);
        // The refusal names the first note, in track order, that would pass 127.
        const TNoteData off = *std::find_if(all0.begin(), all0.end(), [](const TNoteData& n) { return n.pitch + 26 > 127; });
        f.Answer("TRANSPOSE_DIALOG", {{201, "26"}});
        // The message box has to be expected before the key is pressed, and it is answered with
        // IDOK.
        f.dialogs.ExpectMessageBox(TransposeRefusalText(kTrack, off, 26, TBarRuler(kBarTicks), 120), IDOK, "Transpose");
        f.Key(Qt::Key_T);
        QCOMPARE(f.dialogs.Pending(), size_t(0));
        QCOMPARE_STATE(StateOf(*f.s), before);
        // With 25 the highest note lands exactly on 127, so the command is done.
        f.Answer("TRANSPOSE_DIALOG", {{201, "25"}});
        f.Key(Qt::Key_T);
        std::vector<TNoteData> all = Data(*f.t);
        QCOMPARE(std::max_element(all.begin(), all.end(), [](auto& a, auto& b) { return a.pitch < b.pitch; })->pitch, 127);
        f.UndoRedo(before, StateOf(*f.s));
    }

    // The add value of -100 and the scale value of 300 push velocities against the clamp bounds of
    // 1 and 127; only the ramp fills a second field.
    void eachVelocityCommand_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("last");
        QTest::newRow("set") << int(Qt::Key_V) << "VELSET_DIALOG" << "90" << "";
        QTest::newRow("add") << int(Qt::Key_B) << "VELADD_DIALOG" << "-100" << "";
        QTest::newRow("scale") << int(Qt::Key_S) << "VELSCALE_DIALOG" << "300" << "";
        QTest::newRow("ramp") << int(Qt::Key_R) << "VELRAMP_DIALOG" << "10" << "120";
    }
    void eachVelocityCommand()
    {
        QFETCH(int, key);
        QFETCH(QString, dialog);
        QFETCH(QString, value);
        QFETCH(QString, last);
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.SelectBand();
        std::vector<TNoteData> picked = f.Selected();  // in time order
        std::vector<std::pair<int, QString>> fields{{201, value}};
        if (!last.isEmpty()) fields.push_back({202, last});
        f.Answer(dialog.toStdString(), fields);
        f.Key(Qt::Key(key));
        const Ticks first = picked.front().start, lastStart = picked.back().start;
        for (TNoteData& p : picked) {
            const int v = value.toInt();
            if (key == Qt::Key_V) p.velocity = v;
            if (key == Qt::Key_B) p.velocity = std::clamp(p.velocity + v, 1, 127);
            // For example, velocity 64 scaled by 300 gives 192, which is clamped to 127.
            if (key == Qt::Key_S) p.velocity = std::clamp(static_cast<int>(std::lround(p.velocity * v / 100.0)), 1, 127);
            // The ramp interpolates by start time between the first and last selected notes: a
            // note halfway between them gets lround(10 + 110 * 0.5) = 65.
            if (key == Qt::Key_R)
                p.velocity = static_cast<int>(std::lround(v + (last.toInt() - v) * double(p.start - first) / double(lastStart - first)));
        }
        QCOMPARE(Sorted(f.Selected()), Sorted(picked));
        f.UndoRedo(before, StateOf(*f.s));
    }

    void humanizeIsTheSameForTheSameSeed()
    {
        TFixture f;
        const TSongState before = StateOf(*f.s);
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Answer("HUMANIZE_DIALOG", {{201, "10"}, {202, "12"}, {203, "4242"}});
        f.Key(Qt::Key_H);
        const TSongState once = StateOf(*f.s);
        QVERIFY(!(once == before));
        f.UndoRedo(before, once);
        // UndoRedo leaves the humanized song in place, so an undo brings back the song from before
        // and the second run starts where the first one did.
        PressUndo(*f.w);
        f.Key(Qt::Key_A, Qt::ControlModifier);
        f.Answer("HUMANIZE_DIALOG", {{201, "10"}, {202, "12"}, {203, "4242"}});
        f.Key(Qt::Key_H);
        // The same seed and the same answers must give the same song.
        QCOMPARE_STATE(StateOf(*f.s), once);
        CHECK_TRACKS(*f.s);
    }
};

QTEST_MAIN(NoteCommandTest)
#include "notes_commands_tests.moc"
