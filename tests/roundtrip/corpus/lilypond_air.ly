\version "2.24.0"
\header { title = "Roundtrip Air" composer = "Zelmora tests" }
melody = \relative c'' {
  \key d \major \time 4/4 \tempo 8 = 183
  \mark \default
  a4 b8 cis d4 fis | \time 3/4 e4 d cis | \time 4/4 d2 r4 a |
  \time 6/8 \tempo 8 = 175
  \key b \minor
  b8 cis d e fis g | fis4. e4. |
  \time 2/2 \tempo 2 = 70
  \mark "Coda"
  d2 cis | b1 \bar "|."
}
words = \lyricmode { La la la la la, sing a -- long, sing a long, gone a -- way now, so it ends here }
bass = \relative c {
  \clef bass \key d \major
  \set Staff.midiInstrument = "cello"
  d4 a d a | a2. | d2 fis, |
  \key b \minor
  b4. fis | b4. e, | fis1 | b,1
}
\score {
  <<
    \new Staff \with { instrumentName = "Voice" midiInstrument = "flute" } { \new Voice = "mel" \melody }
    \new Lyrics \lyricsto "mel" \words
    \new Staff \with { instrumentName = "Bass" } \bass
  >>
  \layout { }
  \midi { }
}
