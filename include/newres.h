#pragma once
// Resource and control identifiers of the program: menu commands, control ids of the dialog
// templates, and the numbers of the pictures. The names of dialogs, icons and cursors are
// strings in the resource name table (resources/resources.txt).

// File menu.
constexpr int CM_FILENEW = 101;
constexpr int CM_FILEOPEN = 102;
constexpr int CM_FILESAVE = 103;
constexpr int CM_FILESAVEAS = 104;
constexpr int CM_FILECLOSE = 105;
constexpr int CM_FILEEXIT = 106;
// Display, Control and View menus.
constexpr int CM_DISPLAYTRACKS = 201;
constexpr int CM_DISPLAYBARS = 202;
constexpr int CM_DISPLAYNOTES = 203;
constexpr int CM_DISPLAYSONG = 204;
constexpr int CM_DISPLAYTAPE = 205;
constexpr int CM_DISPLAYCONDUCTOR = 206;
constexpr int CM_DISPLAYEVENTS = 207;
constexpr int CM_CONTROLMIXER = 401;
constexpr int CM_VIEWMIDIFILE = 601;
constexpr int CM_VIEWPRINTALL = 602;
// Tracks menu.
constexpr int CM_APPENDTRACK = 501;
constexpr int CM_INSERTTRACK = 502;
constexpr int CM_DELETETRACK = 503;
constexpr int CM_MERGETRACK = 504;
// Bars menu.
constexpr int CM_MODEMERGE = 901;
constexpr int CM_MODEINSERT = 902;
constexpr int CM_EDITCUT = 911;
constexpr int CM_EDITCOPY = 912;
constexpr int CM_EDITPASTE = 913;
constexpr int CM_EDITCLEAR = 914;
constexpr int CM_EDITINSERTEMPTY = 915;
// Undo and Redo: the last items of the Bars pop-up, after the paste modes.
constexpr int CM_EDITUNDO = 921;
constexpr int CM_EDITREDO = 922;
// Help menu.
constexpr int CM_HELPABOUT = 701;
constexpr int CM_HELPINDEX = 702;
// Devices menu: the command of selection value v of a group is base + v for the first
// DEVICE_FIRST_VALUES values (the Input, Monitor and Output items 800.., 810.., 820..), and the
// group's second base + v for the values after them (machines list tens of ports).
constexpr int CM_DEVINP = 800;
constexpr int CM_DEVMON = 810;
constexpr int CM_DEVOUT = 820;
constexpr int DEVICE_FIRST_VALUES = 10;
constexpr int CM_DEVINP_MORE = 8000;
constexpr int CM_DEVMON_MORE = 9000;
constexpr int CM_DEVOUT_MORE = 10000;
constexpr int DEVICE_VALUES_MAX = 1000;  ///< selection values of a group: 0 .. 999

// The recently opened files below Exit in the File menu: entry i (from 0) is CM_FILERECENT + i,
// for up to RECENT_FILES_MAX entries (frame/recent_files.h).
constexpr int CM_FILERECENT = 120;
// Space: starts playback, or stops it (an accelerator without a menu item).
constexpr int CM_PLAYSTOP = 402;

// Positions of the pop-ups in the menu bar.
constexpr int MENU_FILE = 0;
constexpr int MENU_BARS = 4;
constexpr int MENU_DEVICES = 6;

// About dialog "ABOUT_DIALOG".
constexpr int IDC_ABOUT_PICTURE = 700;  ///< bitmap panel, picture 1700
constexpr int IDC_ABOUT_ICON = 105;
constexpr int IDC_ABOUT_OK = 197;

// Tape dialog "TAPE".
constexpr int IDC_TAPE_RECORD = 100;
constexpr int IDC_TAPE_PLAY = 101;
constexpr int IDC_TAPE_STOP = 102;
constexpr int IDC_TAPE_PAUSE = 103;
constexpr int IDC_TAPE_SHADE = 104;
constexpr int IDC_TAPE_HOME = 106;
constexpr int IDC_TAPE_END = 107;
constexpr int IDC_TAPE_PLACEBAR = 108;
constexpr int IDC_TAPE_CLOCK = 114;

// Listing windows and the instrument list dialog "LIST_DIALOG".
constexpr int IDC_LISTBOX = 707;
constexpr int IDC_LIST_CANCEL = 196;
constexpr int IDC_LIST_OK = 197;

// Note window "SEQ:NOTE": its buttons (the pictures are 1201..1205 up, 3201..3205 down).
constexpr int IDC_NOTE_EDITBUT = 301;
constexpr int IDC_NOTE_INSERTBUT = 302;
constexpr int IDC_NOTE_ERASEBUT = 303;
constexpr int IDC_NOTE_DEFBUT = 304;
constexpr int IDC_NOTE_ADDBARBUT = 305;
// Song dialog "SONG_DIALOG".
constexpr int IDC_SONG_TITLE = 101;
constexpr int IDC_SONG_TEMPOBAR = 102;
constexpr int IDC_SONG_TEMPO = 103;
constexpr int IDC_SONG_VOLUME = 105;
constexpr int IDC_SONG_METRONOME = 106;
constexpr int IDC_SONG_METER = 107;
constexpr int IDC_SONG_VOLUMEBAR = 108;
constexpr int IDC_SONG_LOOP = 109;
constexpr int IDC_SONG_TRANSPOSEBAR = 110;
constexpr int IDC_SONG_TRANSPOSE = 111;
constexpr int IDC_SONG_DIVISION = 112;
constexpr int IDC_SONG_METERUP = 113;   ///< the meter's numerator, typed
constexpr int IDC_SONG_METERDOWN = 114; ///< the meter's denominator, typed
constexpr int IDC_SONG_CLOSE = 197;

// Conductor window: the list of tempo and meter rows and its buttons.
constexpr int IDC_CONDUCTOR_LIST = 301;
constexpr int IDC_CONDUCTOR_ADD = 302;
constexpr int IDC_CONDUCTOR_CHANGE = 303;
constexpr int IDC_CONDUCTOR_DELETE = 304;
constexpr int IDC_CONDUCTOR_RAMP = 305;

// Mixer window.
constexpr int ID_BUTTON = 240;      ///< "<<"; ">>" is ID_BUTTON + 1
constexpr int ID_VOLUME = 251;      ///< every slider
constexpr int ID_STATVOLUME = 270;  ///< the volume above slot i: + i
constexpr int ID_STATTRACK = 280;   ///< the track number below slot i: + i
constexpr int ID_STATIC = 290;
