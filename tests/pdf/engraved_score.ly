% A piece for piano, engraved by the booklet PDF's tests: a theme and its
% variations, long enough for a booklet of several sheets. Every page prints
% its number at its top ("N3") and a marker at its foot ("F3"), so that a
% reader of the booklet's text finds which page stands where.
\version "2.24.0"

% Large print: more pages for the music, which keeps the engraving quick.
#(set-global-staff-size 30)

\header {
  title = "Variations on a Folded Theme"
  subtitle = "for piano"
  composer = "The booklet tests"
  tagline = ##f
}

\paper {
  #(set-paper-size "a4")
  page-breaking = #ly:minimal-breaking
  print-page-number = ##t
  print-first-page-number = ##t
  oddHeaderMarkup = \markup \fill-line {
    \concat { "N" \fromproperty #'page:page-number-string }
  }
  evenHeaderMarkup = \oddHeaderMarkup
  oddFooterMarkup = \markup \fill-line {
    \concat { "F" \fromproperty #'page:page-number-string }
  }
  evenFooterMarkup = \oddFooterMarkup
}

theme = \relative c'' {
  g4\p( e8 f g4 c, | a'4 f8 g a4 d, | b'4 g8 a b4 c | d2.) r4 |
  e4\<( d8 c b4 a | g4 f8 e d4 c\!) | d4.( e8 f4 b, | c1) |
}

themeBass = \relative c {
  c4 <e g> g, <d' g> | f, <a' c> d, <f a> | g, <d' f> g, <d' g> | g,2 <b' d> |
  c,4 <e g> e <g c> | a, <c e> f, <a c> | g <b d> g, <b' d> | c,1 |
}

running = \relative c'' {
  g16\mf( a g f e f g e c d e f g a b c) |
  a16( b a g f g a f d e f g a b c d) |
  b16( c b a g a b g c d c b a g f e) |
  d16( e f g a b c d) d2\fermata |
  e,16\f( f e d c d e c b c d e f g a b) |
  g16( a g f e f g e d e f g a b c d) |
  d,16( e f g a g f e f g f e d c b a) |
  c2.\> r4\! |
}

runningBass = \relative c {
  c8 g' e g c, g' e g | f, c' a c d, a' f a |
  g, d' b d e, c' g c | g2 r |
  c,8 g' e g c, g' e g | a, e' c e f, c' a c |
  g d' b d g, d' b d | c,2. r4 |
}

chorale = \relative c'' {
  <e c g>2\pp <f d a> | <g e c> <a f c> | <g d b> <f d b> | <e c g>1 |
  <c a e>2 <d b f> | <e c g> <f c a> | <d b g> <d b g> | <c g e>1\fermata |
}

choraleBass = \relative c {
  c2 d | e f | g g, | c1 |
  a2 b | c f, | g g | c,1 |
}

variation = #(define-music-function (upper lower key)
               (ly:music? ly:music? ly:pitch?)
  #{
    \new PianoStaff <<
      \new Staff { \clef treble \time 4/4 \transpose c #key { #upper #upper } }
      \new Staff { \clef bass \time 4/4 \transpose c #key { #lower #lower } }
    >>
  #})

\score {
  \header { piece = "Theme" }
  \variation \theme \themeBass c
}
\score {
  \header { piece = "Variation I" }
  \variation \running \runningBass c
}
\score {
  \header { piece = "Variation II" }
  \variation \chorale \choraleBass f
}
\score {
  \header { piece = "Variation III" }
  \variation \running \runningBass d
}
\score {
  \header { piece = "Variation IV" }
  \variation \theme \themeBass bes,
}
\score {
  \header { piece = "Variation V" }
  \variation \running \runningBass g,
}
\score {
  \header { piece = "Variation VI" }
  \variation \chorale \choraleBass a,
}
\score {
  \header { piece = "Variation VII" }
  \variation \running \runningBass e
}
\score {
  \header { piece = "Rondo" }
  \variation \running \runningBass c
}
