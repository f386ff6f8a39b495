// SPDX-License-Identifier: GPL-3.0-or-later
// pictavo-cli apply: one effect over one picture, processed as a box would.
#include <cstdio>

#include "cli/commands.h"
#include "effects/param_decl.h"
#include "engine/processor.h"
#include "platform/error.h"

namespace pictavo::cli {

// Turns one command line into a run of a single effect. The arguments are first sorted into an
// effect name, key and value pairs and file names, and wrong usage returns 2 before a processor
// exists. The named effect is then looked up and enabled, its parameters are filled, and the
// picture goes from the first file name to the second. Past the parsing, failures leave as
// exceptions rather than as a return value.
const char* const kApplyUsage =
    "usage: pictavo-cli apply --effect NAME [--set KEY=VALUE]... [--] INPUT OUTPUT\n"
    "\n"
    "Reads INPUT, runs the one effect NAME (Rotate, BC, Color, Text, WaterMark,\n"
    "Resize, Canvas, Crop, Shadow, Filter) with the given parameters in the given\n"
    "order, flattens transparency onto the background colour and writes OUTPUT in\n"
    "the format its extension names, with that format's default settings. OUTPUT\n"
    "is replaced without a question. A JPEG only rotated or mirrored into a JPEG\n"
    "is transformed losslessly. A key not given reads as in a processor file (0,\n"
    "False, empty), except those without which the effect shows nothing: Text's\n"
    "Opacity, Width and Height and WaterMark's Opacity start at the editor's\n"
    "defaults (100, 300, 30 and 100). After \"--\" every argument is a file name,\n"
    "also one that starts with \"-\".\n"
    "Exit 0 on success; 1 with the error on stderr; 2 for wrong usage.\n";

int RunApply(const Args& args) {
  std::string effect;
  std::vector<std::pair<std::string, std::string>> settings;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--effect" || a == "--set") {
      if (i + 1 >= args.size()) return UsageError(kApplyUsage, a + " needs a value");
      // The next argument is taken whatever it looks like, so a value may itself start with "-".
      const std::string& value = args[++i];
      if (a == "--effect") {
        effect = value;
      } else {
        const std::size_t eq = value.find('=');
        // Only the first "=" splits, so "Text=a=b" gives the key "Text" and the value "a=b", and
        // "Text=" an empty value. A "=" in front would leave no key, so it is refused.
        if (eq == std::string::npos || eq == 0)
          return UsageError(kApplyUsage, "--set takes KEY=VALUE, not '" + value + "'");
        settings.emplace_back(value.substr(0, eq), value.substr(eq + 1));
      }
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" does not come here: it counts as a file name.
      return UsageError(kApplyUsage, "unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (effect.empty()) return UsageError(kApplyUsage, "--effect NAME is required");
  if (files.size() != 2) return UsageError(kApplyUsage, "give exactly one INPUT and one OUTPUT");

  TProcessor processor;
  processor.AskOverwrite = false;
  processor.KeepDateTime = false;
  TImageProc* proc = processor.ImageProcs.Find(effect);
  if (!proc) throw Error("Can't find effect procedure:" + effect);
  proc->Enabled = true;
  // Only the keys without which nothing would show take the page's
  // defaults: whatever a command drew before, it draws the same.
  for (const ParamDecl& decl : ParamsOfEffect(proc->Name))
    if (decl.absentHides) proc->Params.SetStr(decl.key, decl.pageDefault);
  // Set after the defaults above, so that a value given on the command line wins over them.
  for (const auto& [key, value] : settings) proc->Params.SetStr(key, value);
  if (!processor.ProcessImage(files[0], files[1]))
    throw Error("Nothing was written to " + files[1]);
  return 0;
}

}  // namespace pictavo::cli
