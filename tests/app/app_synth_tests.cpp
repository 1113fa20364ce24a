// Play in the window program where the built-in synth cannot start: the message box says why,
// in the words of the command line. The program runs with the system's devices, FluidSynth's
// stand-in (a libfluidsynth.so.3 lacking FluidSynth's functions) first on the library path and
// a readable file as the SoundFont (set by the test's environment).
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "app_test_support.h"
#include "frame/tape.h"
#include "mm/devices.h"
#include "newres.h"

namespace {

void ClickTape(TSeqWindow& w, int id)
{
    TWindow* b = w.TapeDialog->ChildWithId(id);
    QVERIFY(b && b->Widget());
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, b->Widget()->rect().center());
    Settle();
}

}  // namespace

class SynthProblemTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TSeqWindow> w_;

private slots:
    void init()
    {
        mm::SetDevices(nullptr);  // the system's devices, as the program finds them
        w_ = MakeMainWindow();
    }
    void cleanup()
    {
        delete w_->spSong;
        w_->spSong = nullptr;
        w_.reset();
        QTest::qWait(1);
        mm::ReleaseSystemDevices();
    }

    void aSynthWhoseLibraryIsUnusableSaysWhichLibrary()
    {
        std::string name;
        QVERIFY2(mm::Devices().OutputName(mm::kMidiMapper, name), "the built-in synth is listed");
        MakeSong(*w_, 96, 4, 2);
        w_->EnableAllMenu();
        QCOMPARE(int(w_->wDeviceOut), 0);
        // The words of zelmora --play --output 0 on the same machine (tests/cli).
        const std::string text = "The song cannot be played: output 0 (" + name +
                                 ") does not open (error 6): the built-in synth needs FluidSynth's library "
                                 "libfluidsynth.so.3, which lacks the function new_fluid_settings (" FLUIDSYNTH_STANDIN_DIR
                                 "/libfluidsynth.so.3: undefined symbol: new_fluid_settings); install FluidSynth 2 (the "
                                 "Debian package libfluidsynth3).";
        TTestDialogs dialogs;
        dialogs.ExpectMessageBox(text, IDOK, "Zelmora");
        ClickTape(*w_, IDC_TAPE_PLAY);
        QVERIFY(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        QVERIFY(!SongEngine().IsPlaying(*w_->Song()));
        // A second press says it again: nothing was left half started.
        dialogs.ExpectMessageBox(text, IDOK, "Zelmora");
        ClickTape(*w_, IDC_TAPE_PLAY);
        QVERIFY(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        QVERIFY(!SongEngine().IsPlaying(*w_->Song()));
    }

    void noSoundFontAndNoPortsSaysSoAndWhatToDo()
    {
        // Without a SoundFont there is no built-in synth; this machine's test has no MIDI
        // ports either (no ALSA sequencer, no JACK server of the default name).
        w_.reset();
        mm::ReleaseSystemDevices();
        qputenv("ZELMORA_SOUNDFONT", "/nonexistent/zelmora.sf2");
        w_ = MakeMainWindow();
        if (mm::Devices().OutputCount() > 0) QSKIP("this machine has MIDI output ports");
        MakeSong(*w_, 96, 4, 2);
        w_->EnableAllMenu();
        struct stat st;
        const std::string ports = !mm::MidiPortsProblem().empty() ? ", and " + mm::MidiPortsProblem()
                                  : ::stat("/dev/snd/seq", &st) == 0
                                      ? ", the ALSA sequencer has no ports, and no JACK server is running"
                                      : ", there is no ALSA sequencer, and no JACK server is running";
        TTestDialogs dialogs;
        dialogs.ExpectMessageBox(
            "No MIDI output was found, so the song cannot be played. The built-in synth needs a SoundFont and "
            "an audio output: start a sound server or a JACK server, or set ZELMORA_AUDIO_WAV to play into a "
            "file, then start Zelmora again.\n\nWhy: the built-in synth has no SoundFont" + ports +
                "; install a SoundFont (Debian package timgm6mb-soundfont) or set ZELMORA_SOUNDFONT, then start a "
                "JACK server (for example 'jackd -d dummy &') or set ZELMORA_AUDIO_WAV=FILE.wav to hear the "
                "built-in synth in a file.",
            IDOK, "Zelmora");
        ClickTape(*w_, IDC_TAPE_PLAY);
        QVERIFY(QTest::qWaitFor([&] { return dialogs.Pending() == 0; }, 10000));
        QVERIFY(!SongEngine().IsPlaying(*w_->Song()));
    }
};

int main(int argc, char** argv)
{
    TestApplication();
    int status = 0;
    {
        SynthProblemTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    EndTestApplication();
    return status;
}

#include "app_synth_tests.moc"
