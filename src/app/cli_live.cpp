#include "app/cli_live.h"

#include <QTimer>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>

#include "app/cli_rig.h"
#include "core/editing/change_ops.h"
#include "core/editing/effect_catalogue.h"
#include "core/editing/effect_targets.h"
#include "core/editing/param_paths.h"
#include "core/memory/value_codec.h"

namespace brenmar {

namespace {

using PlaceKey = std::tuple<int, int, int, int>;

PlaceKey KeyOf(const ParamPlace& place) {
  return {static_cast<int>(place.area), place.slot, static_cast<int>(place.group), place.instance};
}

int TypeCount(ParamGroup group) {
  switch (group) {
    case ParamGroup::Mfx: return kMfxTypeCount;
    case ParamGroup::Chorus: return kChorusTypeCount;
    case ParamGroup::Reverb: return kReverbTypeCount;
    default: return 0;
  }
}

std::optional<int> ParseNumber(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The block an effect parameter's row needs the type of: ParsePath asks for a type only for
// such a path. Empty for a path of anything else.
std::optional<ParamPlace> TypedPlace(std::string_view path) {
  std::optional<ParamPlace> asked;
  ParsePath(path, [&asked](const ParamPlace& place) -> std::optional<int> {
    asked = place;
    return std::nullopt;
  });
  return asked;
}

// Whether a path names a row under some type of its block, before its type is known.
bool ParsesUnderSomeType(std::string_view path, const ParamPlace& place) {
  for (int type = 0; type < TypeCount(place.group); ++type) {
    if (ParsePath(path, [type](const ParamPlace&) { return std::optional<int>(type); })) return true;
  }
  return false;
}

void RefusePath(std::string_view path, const EffectTypeLookup& types, std::ostream& err) {
  err << "brenmar-cli: no parameter " << path << "; " << PathChoicesText(NearestPathChoices(path, types)) << "\n";
}

// A path as the command line gave it and, once known, what it names and what its value's
// text depends on: the block's effect type and the wave group.
struct Item {
  explicit Item(std::string text) : path(std::move(text)) {}

  std::string path;
  std::optional<ResolvedPath> at;
  std::optional<ParamPlace> typed;  // an effect row waiting for its block's type
  int type = 0;
  int waveGroup = 0;

  const ParamDef& Def() const { return at->Def(); }
  bool Effect() const { return IsEffectGroup(at->place.group); }
  bool Wave() const { return !Effect() && Def().rule == DisplayRule::WaveNumber; }
  const EffectRow* Row() const {
    return at->effectParam >= 0 ? EffectParamRow(at->place.group, type, at->effectParam) : nullptr;
  }
  int Lowest() const { return Row() ? 0 : Def().min; }
  int Highest() const { return Row() ? Row()->max : Def().max; }
  Address WaveGroupAddress() const {
    return ParamAddress(PlaceBlock(at->place), WaveGroupTypeIndex(at->place.group, at->index));
  }
};

// Reads the first `paths` as the first step of get and set: each parses, or names an effect
// row of some type of its block. Refuses the first that does neither.
bool ResolvePaths(std::vector<Item>& items, std::ostream& err) {
  for (Item& item : items) {
    item.at = ParsePath(item.path);
    if (item.at) continue;
    item.typed = TypedPlace(item.path);
    if (!item.typed || !ParsesUnderSomeType(item.path, *item.typed)) {
      RefusePath(item.path, {}, err);
      return false;
    }
  }
  return true;
}

std::string ValueText(const Session& session, const Item& item, int value) {
  if (item.Effect()) return EffectValueText(item.at->place.group, item.type, item.at->index, value);
  if (item.Wave()) return WaveNameOf(session, item.waveGroup, value);
  if (item.Def().encoding == ValueEncoding::ProgramSelect) return ProgramSelectText(value);
  return DisplayText(item.Def(), value);
}

// The text as printed: without the blanks a window aligns it with.
std::string ShownText(const Session& session, const Item& item, int value) {
  return Trimmed(ValueText(session, item, value));
}

std::optional<int> TextValue(const Session& session, const Item& item, std::string_view text) {
  if (item.Effect()) return EffectValueOf(item.at->place.group, item.type, item.at->index, text);
  if (item.Def().encoding == ValueEncoding::ProgramSelect) return ProgramSelectValueOf(text);
  return DisplayValueOf(item.Def(), text, &session, item.waveGroup);
}

// Whether the values have texts that read back; a parameter whose values have none (a switch,
// a wave number without its name list) takes plain numbers.
bool HasTexts(const Session& session, const Item& item) {
  return TextValue(session, item, ValueText(session, item, item.Lowest())).has_value();
}

// A command-line VALUE: "#N" is the stored value N; anything else is the text the windows show
// (as `get` prints it in parentheses); a plain number is the stored value only for a parameter
// whose values have no text.
std::optional<int> ValueOfArgument(const Session& session, const Item& item, std::string_view text) {
  std::optional<int> value;
  if (text.starts_with('#')) {
    value = ParseNumber(text.substr(1));
  } else if (HasTexts(session, item)) {
    value = TextValue(session, item, text);
  } else {
    value = ParseNumber(text);
  }
  if (value && (*value < item.Lowest() || *value > item.Highest())) return std::nullopt;
  return value;
}

void RefuseValue(const Session& session, const Item& item, std::string_view text, std::ostream& err) {
  err << "brenmar-cli: " << item.path << " takes no value \"" << text << "\"; ";
  const int lo = item.Lowest();
  const int hi = item.Highest();
  if (!HasTexts(session, item)) {
    err << "its values are " << lo << ".." << hi << "\n";
    return;
  }
  err << "its values are #" << lo << "..#" << hi << ", shown as ";
  std::vector<int> shown;
  if (hi - lo < 8) {
    for (int v = lo; v <= hi; ++v) shown.push_back(v);
  } else {
    shown = {lo, lo + (hi - lo) / 2, hi};
  }
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i) err << (hi - lo < 8 ? ", " : " .. ");
    err << ShownText(session, item, shown[i]);
  }
  err << "\n";
}

// A name as get prints it: in quotes, a byte outside printable ASCII as \xNN.
std::string QuotedName(const std::string& name) {
  std::string text = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127 && c != '"' && c != '\\') {
      text += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text + "\"";
}

// Reads from the instrument one request at a time, the event loop running until each answer
// (or the request chain's last time-out) comes.
class Reader {
 public:
  explicit Reader(TransferRig& rig) : rig_(rig) {}

  std::optional<Bytes> Read(const Address& address, std::size_t size, const std::string& what) {
    struct Answer {
      bool done = false;
      std::optional<Bytes> data;
      std::string failure;
    };
    auto answer = std::make_shared<Answer>();
    TransferRig& rig = rig_;
    rig_.engine.chain.ReadBack(address, size, what, [answer, &rig](const Bytes* data, const std::string& failure) {
      if (answer->done) return;
      answer->done = true;
      if (data) answer->data = *data;
      answer->failure = failure;
      rig.Quit();
    });
    if (!answer->done) rig_.RunAgain();
    if (answer->data && answer->data->size() == size) return answer->data;
    failure_ = !rig_.PortError().empty() ? rig_.PortError()
               : !answer->failure.empty() ? answer->failure
                                          : "no answer to the request for " + what;
    answer->done = true;
    return std::nullopt;
  }

  // The single byte at an address.
  std::optional<int> ReadByte(const Address& address, const std::string& what) {
    const auto bytes = Read(address, 1, what);
    if (!bytes) return std::nullopt;
    return (*bytes)[0];
  }

  const std::string& Failure() const { return failure_; }

 private:
  TransferRig& rig_;
  std::string failure_;
};

// Reads what the texts of resolved items depend on: the effect blocks' types (each block once)
// and the wave groups of wave numbers that need theirs. Types already known (set by an earlier
// pair of the same command) are kept.
bool ReadTypes(Reader& reader, std::vector<Item>& items, std::map<PlaceKey, int>& types, std::ostream& err) {
  for (Item& item : items) {
    std::optional<ParamPlace> place = item.typed;
    if (!place && item.at && item.Effect()) place = item.at->place;
    if (!place || types.contains(KeyOf(*place))) continue;
    const auto type = reader.ReadByte(PlaceAddress(*place), "the effect type of " + item.path);
    if (!type) {
      err << "brenmar-cli: " << reader.Failure() << "\n";
      return false;
    }
    types[KeyOf(*place)] = *type;
  }
  return true;
}

EffectTypeLookup LookupIn(const std::map<PlaceKey, int>& types) {
  return [&types](const ParamPlace& place) -> std::optional<int> {
    const auto found = types.find(KeyOf(place));
    if (found == types.end()) return std::nullopt;
    return found->second;
  };
}

int EndRun(TransferRig& rig, int code) {
  rig.AfterTransfer();
  return code;
}

// Runs the event loop until every data set handed to the port has left.
void WaitUntilSent(TransferRig& rig) {
  if (rig.Output().Drained()) return;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&rig] {
    if (rig.Output().Drained()) rig.Quit();
  });
  poll.start(2);
  rig.RunAgain();
}

// Makes an item whole once the types of its block are known: an effect row's path read under
// its type, the type kept, a wave number's group read. False, said on `err`, when the path
// names nothing under the type or the group could not be read.
bool SettleItem(Item& item, Reader& reader, const std::map<PlaceKey, int>& types, const EffectTypeLookup& lookup,
                std::ostream& err) {
  if (item.typed) {
    item.at = ParsePath(item.path, lookup);
    if (!item.at) {
      RefusePath(item.path, lookup, err);
      return false;
    }
  }
  if (item.Effect()) item.type = types.at(KeyOf(item.at->place));
  if (item.Wave()) {
    const auto group = reader.ReadByte(item.WaveGroupAddress(), "the wave group of " + item.path);
    if (!group) {
      err << "brenmar-cli: " << reader.Failure() << "\n";
      return false;
    }
    item.waveGroup = *group;
  }
  return true;
}

}  // namespace

int CommandGet(const std::vector<std::string>& paths, const TransferOptions& options, bool json, std::ostream& out,
               std::ostream& err, const CliContext& context) {
  std::vector<Item> items;
  for (const std::string& path : paths) items.emplace_back(path);
  if (!ResolvePaths(items, err)) return 1;

  TransferRig rig(context);
  if (!LoadNames(rig.session, options.names, err)) return 1;
  if (!rig.Open(options, err)) return 1;
  rig.BeforeTransfer();
  Reader reader(rig);
  std::map<PlaceKey, int> types;
  if (!ReadTypes(reader, items, types, err)) return EndRun(rig, 1);
  const EffectTypeLookup lookup = LookupIn(types);

  struct Line {
    std::string path;
    std::string value;  // a number, or a quoted name
    std::string text;
    bool name = false;
  };
  std::vector<Line> lines;
  for (Item& item : items) {
    if (!SettleItem(item, reader, types, lookup, err)) return EndRun(rig, 1);
    const ParamDef& def = item.Def();
    const auto bytes = reader.Read(ParamPathAddress(*item.at), static_cast<std::size_t>(def.width), item.path);
    if (!bytes) {
      err << "brenmar-cli: " << reader.Failure() << "\n";
      return EndRun(rig, 1);
    }
    if (def.IsName()) {
      const std::string name = DecodeName(*bytes);
      lines.push_back({item.path, name, name, true});
    } else {
      const int value = DecodeValue(def.encoding, *bytes);
      lines.push_back({item.path, std::to_string(value), ShownText(rig.session, item, value)});
    }
  }
  rig.AfterTransfer();

  if (json) {
    out << "[";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lines[i];
      out << (i ? ",\n " : "\n ") << "{\"path\": " << JsonString(line.path)
          << ", \"value\": " << (line.name ? JsonString(line.value) : line.value) << ", \"text\": " << JsonString(line.text)
          << "}";
    }
    out << "\n]\n";
    return 0;
  }
  for (const Line& line : lines) {
    out << line.path << " = ";
    if (line.name) {
      out << QuotedName(line.value) << "\n";
    } else {
      out << line.value << (line.text.empty() ? "" : " (" + line.text + ")") << "\n";
    }
  }
  return 0;
}

namespace {

struct Change {
  Change(Item what, std::string text) : item(std::move(what)), argument(std::move(text)) {}

  Item item;
  std::string argument;
  int value = 0;
  std::string name;

  bool IsName() const { return item.Def().IsName(); }
  Bytes Sent() const {
    if (IsName()) {
      const auto bytes = EncodeName(name);
      return Bytes(bytes.begin(), bytes.end());
    }
    return EncodeValue(item.Def().encoding, value);
  }
};

// A name is printable ASCII of up to twelve characters.
bool NameFits(std::string_view name) {
  if (name.size() > kNameLength) return false;
  for (const char c : name) {
    if (c < 32 || c > 126) return false;
  }
  return true;
}

// Reads a change's argument once its item is known; refuses it on err.
bool ReadArgument(const Session& session, Change& change, std::ostream& err) {
  if (change.IsName()) {
    if (!NameFits(change.argument)) {
      err << "brenmar-cli: " << change.item.path << " takes a name of up to " << kNameLength
          << " printable characters, not \"" << change.argument << "\"\n";
      return false;
    }
    change.name = change.argument;
    return true;
  }
  const auto value = ValueOfArgument(session, change.item, change.argument);
  if (!value) {
    RefuseValue(session, change.item, change.argument, err);
    return false;
  }
  change.value = *value;
  return true;
}

// Whether an argument can be read before anything has been asked of the instrument.
bool ReadableOffline(const Change& change) {
  if (!change.item.at || change.item.Effect()) return false;
  return !change.item.Wave() || change.argument.starts_with('#');
}

}  // namespace

int CommandSet(const std::vector<std::string>& pairs, const TransferOptions& options, bool verify, std::ostream& out,
               std::ostream& err, const CliContext& context) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < pairs.size(); i += 2) items.emplace_back(pairs[i]);
  if (!ResolvePaths(items, err)) return 1;
  std::vector<Change> changes;
  for (std::size_t i = 0; i < items.size(); ++i) changes.emplace_back(items[i], pairs[2 * i + 1]);
  TransferRig rig(context);
  if (!LoadNames(rig.session, options.names, err)) return 1;
  // Everything the windows' texts settle without the instrument is checked before it is asked.
  for (Change& change : changes) {
    if (ReadableOffline(change) && !ReadArgument(rig.session, change, err)) return 1;
  }
  if (!rig.Open(options, err)) return 1;
  rig.BeforeTransfer();
  Reader reader(rig);
  std::map<PlaceKey, int> read;
  {
    std::vector<Item> pending;
    for (const Change& change : changes) pending.push_back(change.item);
    if (!ReadTypes(reader, pending, read, err)) return EndRun(rig, 1);
  }
  // A type set by an earlier pair is the type the later pairs of its block are read under.
  std::map<PlaceKey, int> types = read;
  const EffectTypeLookup lookup = LookupIn(types);
  for (Change& change : changes) {
    Item& item = change.item;
    if (!SettleItem(item, reader, types, lookup, err)) return EndRun(rig, 1);
    if (!ReadableOffline(change) && !ReadArgument(rig.session, change, err)) return EndRun(rig, 1);
    if (item.Effect() && item.at->index == 0) types[KeyOf(item.at->place)] = change.value;
  }

  // One data set per parameter, at the place its path names.
  for (const Change& change : changes) {
    const ParamPlace& place = change.item.at->place;
    ParamTarget target{place.group, place.slot, place.instance, /*views=*/false};
    target.origin = ChangeOrigin::Script;
    target.area = place.area;
    const bool sent = change.IsName() ? ChangeName(rig.session, target, change.name)
                                      : ChangeParam(rig.session, target, change.item.at->index, change.value);
    if (!sent) {
      err << "brenmar-cli: " << change.item.path << " could not be sent\n";
      WaitUntilSent(rig);
      return EndRun(rig, 1);
    }
    std::string shown = change.IsName() ? QuotedName(change.name) : ShownText(rig.session, change.item, change.value);
    if (shown.empty()) shown = std::to_string(change.value);
    out << change.item.path << " = " << shown << "\n";
  }
  WaitUntilSent(rig);
  if (!rig.PortError().empty()) {
    err << "brenmar-cli: " << rig.PortError() << "\n";
    return EndRun(rig, 1);
  }
  if (!verify) return EndRun(rig, 0);

  std::vector<std::string> differ;
  for (const Change& change : changes) {
    const Bytes sent = change.Sent();
    const auto held = reader.Read(ParamPathAddress(*change.item.at), sent.size(), change.item.path);
    if (!held) {
      err << "brenmar-cli: " << reader.Failure() << "\n";
      return EndRun(rig, 1);
    }
    if (*held != sent) differ.push_back(change.item.path);
  }
  rig.AfterTransfer();
  if (!differ.empty()) {
    err << "brenmar-cli: not verified; the instrument holds other values at:";
    for (const std::string& path : differ) err << " " << path;
    err << "\n";
    return 1;
  }
  out << "Verified\n";
  return 0;
}

}  // namespace brenmar
