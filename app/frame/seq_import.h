#pragma once
// File Open of a format 0 file (one track holding every channel): the question whether to open
// it with one track per channel, and that reading. User-interface thread.

class TSeqWindow;

/// The question asked when File Open meets a format 0 file.
inline constexpr const char* kFormat0Question =
    "This file keeps all its channels in one track. Open it with one track per channel?";
inline constexpr const char* kFormat0Caption = "FORMAT 0 FILE";

/// Called after the reader answered code for the window's new song. For a format 0 file (code
/// 2) it asks the question; on Yes the song is replaced by a new one read with one track per
/// channel, the listing showing that reading. Returns the code to go on with: the new
/// reading's, or code unchanged (another code, another format, or No).
int OfferFormat0Split(TSeqWindow& w, int code);
