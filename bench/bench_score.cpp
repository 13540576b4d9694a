// The scores that the booklet PDF benchmark measures with
// (bench/booklet_pdf_bench.sh), in two steps:
//
//   bench_score piece SEED BARS > piece.ly
//       writes a piano piece for LilyPond: BARS bars of running sixteenths
//       over a left hand of broken chords, with slurs, staccatos, dynamics
//       and key changes, all drawn from SEED, transposed to a key that SEED
//       picks. Different seeds give different pieces.
//
//   bench_score score OUT.pdf PAGES [--links] ENGRAVED.pdf...
//       writes a score of PAGES pages from the pages that LilyPond engraved,
//       taken in turn, piece after piece. Every page of the score gets a
//       content stream of its own, as in a real score: a page that comes
//       round again is drawn a hundredth of a point further right, so that
//       no two pages share a stream or its bytes. The fonts are each
//       engraving's own, shared by all its pages; each piece that starts
//       gets an outline entry, as a long score's movements do. With
//       --links, each page keeps the links that LilyPond's point-and-click
//       put on it (one on every note, engraved without -dno-point-and-click),
//       each page's its own.
//
// Exit status 0 done, 2 bad arguments or an unreadable engraving.
#include <charconv>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: bench_score piece SEED BARS > piece.ly\n"
    "       bench_score score OUT.pdf PAGES [--links] ENGRAVED.pdf...\n";

// ---------------------------------------------------------------------------
// The pieces

// A pitch as a diatonic step from middle C, in LilyPond's absolute notation.
std::string Pitch(int step) {
  static const char* const kNames[] = {"c", "d", "e", "f", "g", "a", "b"};
  int octave = step >= 0 ? step / 7 : -((6 - step) / 7);
  std::string name = kNames[step - octave * 7];
  int marks = octave + 1;
  for (int i = 0; i < marks; ++i) name += '\'';
  for (int i = 0; i > marks; --i) name += ',';
  return name;
}

class Piece {
 public:
  explicit Piece(unsigned seed) : random_(seed) {}

  std::string Write(int bars) {
    static const char* const kKeys[] = {"c", "d", "ees", "f", "g", "a", "bes", "e"};
    static const char* const kDynamics[] = {"\\p", "\\mp", "\\mf", "\\f", "\\pp", "\\ff"};
    std::string right;
    std::string left;
    int melody = 7;  // c''
    int bass = -10;  // f,
    for (int bar = 0; bar < bars; ++bar) {
      if (bar > 0 && bar % 32 == 0) {
        std::string key = std::string("\\key ") + kKeys[Below(8)] + " \\major ";
        right += key;
        left += key;
      }
      std::string dynamic = bar % 8 == 0 ? kDynamics[Below(6)] : "";
      right += RightHandBar(&melody, dynamic) + "|\n";
      left += LeftHandBar(&bass) + "|\n";
    }
    std::string key = kKeys[Below(8)];
    return "\\version \"2.24.0\"\n"
           "\\header { title = \"Etude " +
           std::to_string(random_() % 90 + 10) +
           "\" composer = \"Booklet bench\" tagline = ##f }\n"
           "\\score { \\transpose c " +
           key +
           " \\new PianoStaff <<\n"
           "\\new Staff { \\clef treble \\time 4/4\n" +
           right +
           "}\n"
           "\\new Staff { \\clef bass \\time 4/4\n" +
           left + "}\n>> }\n";
  }

 private:
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  // Moves a voice by a small step, kept between `low` and `high`.
  int Walk(int step, int low, int high) {
    step += Below(5) - 2;
    if (step < low) step = low + 1;
    if (step > high) step = high - 1;
    return step;
  }

  // A 4/4 bar: four beats of sixteenths, eighths or a chord.
  std::string RightHandBar(int* step, const std::string& dynamic) {
    std::string bar;
    for (int beat = 0; beat < 4; ++beat) {
      int kind = Below(6);
      if (kind <= 2) {
        for (int i = 0; i < 4; ++i) {
          *step = Walk(*step, 0, 16);
          bar += Pitch(*step) + (i == 0 ? "16" : "");
          if (i == 0 && beat == 0) bar += dynamic;
          if (i == 0) bar += "(";
          if (i == 3) bar += ")";
          bar += ' ';
        }
      } else if (kind <= 4) {
        for (int i = 0; i < 2; ++i) {
          *step = Walk(*step, 0, 16);
          bar += Pitch(*step) + "8" + (Below(3) == 0 ? "-." : "");
          if (i == 0 && beat == 0) bar += dynamic;
          bar += ' ';
        }
      } else {
        *step = Walk(*step, 2, 14);
        bar += "<" + Pitch(*step - 4) + " " + Pitch(*step - 2) + " " + Pitch(*step) + ">4" +
               (Below(2) == 0 ? "->" : "");
        if (beat == 0) bar += dynamic;
        bar += ' ';
      }
    }
    return bar;
  }

  // A 4/4 bar of broken chords in eighths, or two half-note chords.
  std::string LeftHandBar(int* root) {
    *root = Walk(*root, -16, -6);
    std::string bar;
    if (Below(4) == 0) {
      for (int half = 0; half < 2; ++half) {
        bar += "<" + Pitch(*root) + " " + Pitch(*root + 4) + " " + Pitch(*root + 7) + ">2 ";
      }
      return bar;
    }
    static const int kShape[] = {0, 4, 7, 9, 7, 4, 2, 4};
    for (int i = 0; i < 8; ++i) {
      bar += Pitch(*root + kShape[i]) + (i == 0 ? "8" : "") + (i == 0 ? "(" : "") +
             (i == 7 ? ")" : "") + " ";
    }
    return bar;
  }

  std::mt19937 random_;
};

// ---------------------------------------------------------------------------
// The score

std::string Offset(int round) {
  char text[32];
  auto [end, ec] =
      std::to_chars(text, text + sizeof text, round * 0.01, std::chars_format::fixed, 2);
  return "q 1 0 0 1 " + std::string(text, end) + " 0 cm\n";
}

// The page's links, each a copy of its own that points at the page.
QPDFObjectHandle OwnLinks(QPDF& score, QPDFObjectHandle page) {
  QPDFObjectHandle links = QPDFObjectHandle::newArray();
  QPDFObjectHandle annotations = page.getKey("/Annots");
  for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i) {
    QPDFObjectHandle link = annotations.getArrayItem(i).shallowCopy();
    // The page it points at is set when the page is added.
    link.removeKey("/P");
    links.appendItem(score.makeIndirectObject(link));
  }
  return links;
}

void WriteScore(const std::string& out, int count, bool links,
                const std::vector<std::string>& engraved) {
  QPDF score;
  score.emptyPDF();
  QPDFPageDocumentHelper document(score);
  // The engravings stay open: their pages are copied from them page by page.
  std::vector<std::unique_ptr<QPDF>> sources;
  std::vector<std::vector<QPDFPageObjectHelper>> pieces;
  for (const std::string& name : engraved) {
    sources.push_back(std::make_unique<QPDF>());
    sources.back()->processFile(name.c_str());
    pieces.push_back(QPDFPageDocumentHelper(*sources.back()).getAllPages());
  }
  QPDFObjectHandle outlines = score.makeIndirectObject(QPDFObjectHandle::newDictionary());
  QPDFObjectHandle previous;
  int movements = 0;
  std::vector<int> rounds(pieces.size());
  for (int made = 0; made < count;) {
    for (size_t p = 0; p < pieces.size() && made < count; ++p) {
      int round = rounds[p]++;
      for (size_t i = 0; i < pieces[p].size() && made < count; ++i, ++made) {
        // A copy of the engraved page whose fonts are shared with the other
        // copies of the same engraving, and whose content is its own.
        QPDFObjectHandle page =
            score.copyForeignObject(pieces[p][i].getObjectHandle()).shallowCopy();
        std::shared_ptr<Buffer> data =
            pieces[p][i].getObjectHandle().getKey("/Contents").getStreamData();
        std::string content = Offset(round);
        content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        content += "\nQ\n";
        page.replaceKey("/Contents", score.newStream(content));
        if (links) {
          page.replaceKey("/Annots", OwnLinks(score, page));
        } else {
          page.removeKey("/Annots");
        }
        QPDFObjectHandle added = score.makeIndirectObject(page);
        if (links) {
          QPDFObjectHandle own = page.getKey("/Annots");
          for (int a = 0; a < own.getArrayNItems(); ++a)
            own.getArrayItem(a).replaceKey("/P", added);
        }
        document.addPage(QPDFPageObjectHelper(added), false);
        if (i != 0) continue;
        ++movements;
        QPDFObjectHandle entry = score.makeIndirectObject(QPDFObjectHandle::newDictionary());
        entry.replaceKey("/Title",
                         QPDFObjectHandle::newUnicodeString("Etude " + std::to_string(movements)));
        entry.replaceKey("/Parent", outlines);
        QPDFObjectHandle destination = QPDFObjectHandle::newArray();
        destination.appendItem(added);
        destination.appendItem(QPDFObjectHandle::newName("/Fit"));
        entry.replaceKey("/Dest", destination);
        if (previous.isInitialized()) {
          previous.replaceKey("/Next", entry);
          entry.replaceKey("/Prev", previous);
        } else {
          outlines.replaceKey("/First", entry);
        }
        previous = entry;
      }
    }
  }
  outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
  outlines.replaceKey("/Last", previous);
  outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(movements));
  score.getRoot().replaceKey("/Outlines", outlines);
  QPDFWriter writer(score, out.c_str());
  writer.setDeterministicID(true);
  writer.write();
}

bool ToInt(const char* text, int* value) {
  std::string s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *value);
  return ec == std::errc() && end == s.data() + s.size() && *value > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int first = 0;
  int second = 0;
  try {
    if (args.size() == 3 && args[0] == "piece" && ToInt(argv[2], &first) &&
        ToInt(argv[3], &second)) {
      std::cout << Piece(static_cast<unsigned>(first)).Write(second);
      return 0;
    }
    if (args.size() >= 4 && args[0] == "score" && ToInt(argv[3], &first)) {
      bool links = args[3] == "--links";
      size_t engraved = links ? 4 : 3;
      if (engraved < args.size()) {
        WriteScore(
            args[1], first, links,
            std::vector<std::string>(args.begin() + static_cast<long>(engraved), args.end()));
        return 0;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "bench_score: " << e.what() << "\n";
    return 2;
  }
  std::cerr << kUsage;
  return 2;
}
