// File Open of a format 0 file, as a person meets it: the question whether to open it with one
// track per channel; Yes opens it so, the listing window showing that reading; a format 2 file
// is refused without the question. (No, answered to the same question, is in app_file_tests.)
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string>

#include "app_test_support.h"
#include "frame/seq_import.h"
#include "frame/viewmidi.h"
#include "mm/devices.h"
#include "newres.h"
#include "songcore/songcore.h"
#include "ui/listbox.h"

namespace {

std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Division 96, channels 1 and 3 in one track: pitch 60 on both at once, then pitch 64 on
// channel 3 under running status; everything ends at tick 112.
std::string FileOfFormat(int format)
{
    const std::string body = Bytes({0x00, 0xFF, 0x03, 0x04, 'D', 'u', 'e', 't', 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                                    0x00, 0xC0, 0x05, 0x00, 0x90, 60, 100, 0x00, 0x92, 60, 80, 0x10, 64, 70,
                                    0x60, 0x80, 60, 0, 0x00, 0x82, 60, 0, 0x00, 64, 0, 0x00, 0xFF, 0x2F, 0x00});
    return Bytes({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0,
                  static_cast<int>(body.size())}) +
           body;
}

std::string WriteFile(const std::string& name, const std::string& bytes)
{
    const std::string path = TempPath(name);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The notes of a track as "start+duration pitch velocity", in chain order.
std::vector<std::string> Notes(const TTrack& t)
{
    std::vector<std::string> out;
    for (const TBar* bar = t.GetFirst(); bar; bar = bar->Next())
        for (const TEvent* e = bar->GetFirst(); e; e = e->Next())
            if (e->GetType() == EventType::Note) {
                auto* n = static_cast<const TNote*>(e);
                out.push_back(std::to_string(bar->BarStart() + n->GetStart()) + "+" + std::to_string(n->GetDuration()) + " " +
                              std::to_string(n->GetPitch()) + " " + std::to_string(n->GetVelocity()));
            }
    return out;
}

std::vector<std::string> ListingLines(TSeqWindow& w)
{
    std::vector<std::string> out;
    for (int i = 0; i < w.ViewMidiWindow->ListBox->GetCount(); ++i)
        out.push_back(w.ViewMidiWindow->ListBox->GetString(i));
    return out;
}

} // namespace

class ImportTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TSeqWindow> w_;

private slots:
    void init() { w_ = MakeMainWindow(); }
    void cleanup()
    {
        if (w_->spSong) w_->spSong->ClearFileModify();
        w_.reset();
        QTest::qWait(1);
    }

    void yesOpensAFormat0FileWithOneTrackPerChannel()
    {
        const std::string path = WriteFile("duet.mid", FileOfFormat(0));
        {
            TTestDialogs d;
            d.ExpectFile(false, path).ExpectMessageBox(kFormat0Question, IDYES, kFormat0Caption);
            w_->DispatchCommand(CM_FILEOPEN);
        }
        TSong* s = w_->Song();
        QVERIFY(s);
        QCOMPARE(std::string(s->acFileName), path);
        QCOMPARE(s->IsFileModified(), 0);
        QCOMPARE(std::string(s->GetName()), std::string("Duet"));
        QCOMPARE(s->GetTracksNum(), 3);
        QCOMPARE(s->GetTrack(1)->GetChannel(), 1);
        QCOMPARE(s->GetTrack(1)->GetProgram(), 5);
        QCOMPARE(Notes(*s->GetTrack(1)), (std::vector<std::string>{"0+112 60 100"}));
        QCOMPARE(s->GetTrack(2)->GetChannel(), 3);
        QCOMPARE(Notes(*s->GetTrack(2)), (std::vector<std::string>{"0+112 60 80", "16+96 64 70"}));
        QVERIFY(Notes(*s->GetTrack(0)).empty());

        // The listing is the reading of the split song.
        const std::vector<std::string> lines = ListingLines(*w_);
        QVERIFY(lines.size() > 10);
        QCOMPARE(lines[0], std::string(" file_O.K "));
        QCOMPARE(lines[1], std::string("FORMAT 0 FILE SPLIT: 2 CHANNEL TRACKS"));
        QCOMPARE(std::count(lines.begin(), lines.end(), std::string(" NEW TRACK")), 3L);
        QVERIFY(std::find(lines.begin(), lines.end(), "16 Note On : 92 40 46") != lines.end());

        // The song is usable as any other: its menus, and a save in format 1.
        QVERIFY(w_->GetMenu().IsCommandEnabled(CM_FILESAVE));
        const std::string saved = TempPath("split.mid");
        {
            TTestDialogs d;
            d.ExpectFile(true, saved);
            w_->DispatchCommand(CM_FILESAVEAS);
        }
        std::ifstream in(saved, std::ios::binary);
        std::string head(14, '\0');
        in.read(head.data(), 14);
        QCOMPARE(head.substr(8, 4), Bytes({0, 1, 0, 3})); // format 1, three tracks
        std::remove(path.c_str());
        std::remove(saved.c_str());
    }

    void aFormat2FileIsRefusedWithoutTheQuestion()
    {
        const std::string path = WriteFile("two.mid", FileOfFormat(2));
        TTestDialogs d;
        d.ExpectFile(false, path)
            .ExpectMessageBox("ERROR CODE #2\n" + path + ": not a format 1 MIDI file", IDOK, "ERORR READING FILE");
        w_->DispatchCommand(CM_FILEOPEN);
        QVERIFY(!w_->Song());
        QCOMPARE(ListingLines(*w_).back(), std::string("Input file does not use MIDI files nFormat 1, can't read it."));
        std::remove(path.c_str());
    }
};

int main(int argc, char** argv)
{
    mm::MidiDevices devices; // none: the file commands need no device
    mm::SetDevices(&devices);
    TestApplication();
    ImportTest test;
    const int status = QTest::qExec(&test, argc, argv);
    EndTestApplication();
    mm::SetDevices(nullptr);
    return status;
}

#include "app_import_tests.moc"
