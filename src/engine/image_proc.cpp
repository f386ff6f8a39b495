// SPDX-License-Identifier: GPL-3.0-or-later
// The image procedures and their fixed list.
#include "engine/image_proc.h"

#include <string>

#include "effects/effect_table.h"
#include "platform/error.h"

namespace pictavo {

// The list copies names, captions and default orders from the effect table by index, so the two
// sizes must agree or the constructor would read past the table or leave rows out. Callers address
// a procedure by name: Find locates it and its own bag answers or stores the value. Apply goes
// back to the effect table's function by name and hands it that same bag.
static_assert(TImageProcs::kCount == std::tuple_size_v<decltype(EffectTable)>);

void TImageProc::Apply(ImageView& view) const {
  // A disabled procedure returns before the lookup, so an unknown name goes unnoticed until it is
  // enabled.
  if (!Enabled) return;
  GetEffectProc(Name)(view, Params);
}

TImageProcs::TImageProcs() {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    Items[i].Name = EffectTable[i].Name;
    Items[i].Caption = EffectTable[i].Caption;
    Items[i].Order = EffectTable[i].DefaultOrder;
  }
}

namespace {

// One search serves the const and non-const finders: the pointer type follows from `items`, so a
// const list yields pointers to const. The pointers refer into the list's own array and are valid
// only as long as that list.
template <typename Procs, typename Field>
auto* FindLast(Procs& items, std::string_view text, Field field) {
  decltype(&items[0]) found = nullptr;
  for (auto& proc : items)
    if (proc.*field == text) found = &proc;
  return found;
}

}  // namespace

TImageProc* TImageProcs::Find(std::string_view name) {
  return FindLast(Items, name, &TImageProc::Name);
}

const TImageProc* TImageProcs::Find(std::string_view name) const {
  return FindLast(Items, name, &TImageProc::Name);
}

TImageProc* TImageProcs::FindByCaption(std::string_view caption) {
  return FindLast(Items, caption, &TImageProc::Caption);
}

const TImageProc* TImageProcs::FindByCaption(std::string_view caption) const {
  return FindLast(Items, caption, &TImageProc::Caption);
}

// The setters all come through here, so a misspelt procedure name raises an error instead of
// losing the value silently.
TEffParams& TImageProcs::ParamsOf(std::string_view procName) {
  TImageProc* proc = Find(procName);
  if (!proc) throw Error("Unknown image procedure: " + std::string(procName));
  return proc->Params;
}

std::string TImageProcs::GetStr(std::string_view procName, std::string_view key,
                                std::string_view def) const {
  const TImageProc* proc = Find(procName);
  // An unknown procedure and a key missing from a known bag both give `def`, so the caller cannot
  // tell them apart.
  return proc ? proc->Params.GetStr(key, def) : std::string(def);
}

int TImageProcs::GetInt(std::string_view procName, std::string_view key, int def) const {
  const TImageProc* proc = Find(procName);
  return proc ? proc->Params.GetInt(key, def) : def;
}

bool TImageProcs::GetBool(std::string_view procName, std::string_view key, bool def) const {
  const TImageProc* proc = Find(procName);
  return proc ? proc->Params.GetBool(key, def) : def;
}

void TImageProcs::SetStr(std::string_view procName, std::string_view key, std::string_view value) {
  ParamsOf(procName).SetStr(key, value);
}

void TImageProcs::SetBool(std::string_view procName, std::string_view key, bool value) {
  ParamsOf(procName).SetBool(key, value);
}

void TImageProcs::SetFloat(std::string_view procName, std::string_view key, double value) {
  ParamsOf(procName).SetFloat(key, value);
}

}  // namespace pictavo
