% A short piano score of eight pages, engraved by scripts/booklet-picture.sh for the
% picture of its booklet's first sheet (docs/booklet-sheet.png).
\version "2.24.0"
\header {
  title = "Eight Little Studies"
  subtitle = "for piano"
  composer = "The booklet project"
  tagline = ##f
}
\paper {
  #(set-paper-size "a4")
  print-page-number = ##t
  print-first-page-number = ##t
}
\pointAndClickOff

study = #(define-music-function (key tonic) (ly:pitch? ly:pitch?)
  #{
    \new PianoStaff <<
      \new Staff \relative c'' {
        \key $key \major \time 4/4
        \repeat unfold 6 {
          c8 d e f g a b c | b a g f e d c4 |
          e8 f g a b c d e | d c b a g f e4 |
          g,8 c e g c e g4 | f8 d b g f d b4 |
        }
        c1 \bar "|."
      }
      \new Staff \relative c {
        \clef bass \key $key \major
        \repeat unfold 6 {
          c4 <e g> g, <d' f> | c <e g> g, c |
          c4 <e g> g, <d' f> | c <e g> g, c |
          <c e g>2 <c e g> | <g b d f> <g b d>4 r |
        }
        c1 \bar "|."
      }
    >>
  #})

\score { \transpose c c { \study c c } \header { piece = "I" } }
\score { \transpose c d { \study c c } \header { piece = "II" } }
\score { \transpose c f { \study c c } \header { piece = "III" } }
\score { \transpose c g { \study c c } \header { piece = "IV" } }
\score { \transpose c a, { \study c c } \header { piece = "V" } }
\score { \transpose c bes, { \study c c } \header { piece = "VI" } }
\score { \transpose c ees { \study c c } \header { piece = "VII" } }
\score { \transpose c e { \study c c } \header { piece = "VIII" } }
