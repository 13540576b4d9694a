/*
 * Parses a booklet's bytes with libqpdf and returns false at the first name it writes itself that
 * holds a stray '#', which the library reads as a NUL. The trailer, catalog and page tree come
 * first, then each page's dictionary, resources, form list and drawing, then each form's /Type and
 * /Subtype.
 */
#include "booklet_names.h"

#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

namespace {

// A name with a stray '#' (one not followed by two hexadecimal digits),
// which the library reads with a NUL in its place.
bool Stray(const std::string& name) { return name.find('\0') != std::string::npos; }

// Each key of the dictionary is a sound name.
bool SoundKeys(QPDFObjectHandle dictionary) {
  // A missing or non-dictionary value has no keys, so it passes.
  if (!dictionary.isDictionary()) return true;
  for (const std::string& key : dictionary.getKeys()) {
    if (Stray(key)) return false;
  }
  return true;
}

// Anything that is not a name passes.
bool SoundName(QPDFObjectHandle object) { return !object.isName() || !Stray(object.getName()); }

}  // namespace

bool WritesOnlySoundNames(const std::string& booklet) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processMemoryFile("booklet.pdf", booklet.data(), booklet.size());
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle tree = root.getKey("/Pages");
  if (!SoundKeys(pdf.getTrailer()) || !SoundKeys(root) || !SoundKeys(tree) ||
      !SoundName(root.getKey("/Type")) || !SoundName(tree.getKey("/Type"))) {
    return false;
  }
  for (QPDFObjectHandle side : pdf.getAllPages()) {
    QPDFObjectHandle resources = side.getKey("/Resources");
    QPDFObjectHandle forms = resources.getKey("/XObject");
    QPDFObjectHandle drawing = side.getKey("/Contents");
    if (!SoundKeys(side) || !SoundName(side.getKey("/Type")) || !SoundKeys(resources) ||
        !SoundKeys(forms) || !drawing.isStream() || !SoundKeys(drawing.getDict())) {
      return false;
    }
    std::shared_ptr<Buffer> data = drawing.getStreamData();
    std::string text(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    // The drawing's raw bytes are searched, so any '#' fails, escaped or not.
    if (text.find('#') != std::string::npos) return false;
    for (const std::string& name : forms.getKeys()) {
      QPDFObjectHandle form = forms.getKey(name);
      // A form entry that is not a stream fails outright.
      if (!form.isStream()) return false;
      QPDFObjectHandle dict = form.getDict();
      // Only these two keys are checked; the form's other values are the page's own.
      for (const char* key : {"/Type", "/Subtype"}) {
        if (!SoundName(dict.getKey(key))) return false;
      }
    }
  }
  return true;
}
