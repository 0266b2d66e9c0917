#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"

namespace brenmar {

// The collection commands' lines of brenmar-cli's usage text.
inline constexpr std::string_view kCollectionUsage =
    "  collection import PATH...          add sounds to the collection (collection.db in the\n"
    "                                     data folder): XV data files, .syx files, patch,\n"
    "                                     rhythm tone and MFX libraries (.xpl .xrl .mfx), and\n"
    "                                     every such file in a folder; \"12/80 files  PATH\"\n"
    "                                     progress on stderr, Ctrl-C stops between two files.\n"
    "                                     Exit 1 when a file was not read (the rest are added)\n"
    "  collection search [TEXT] [--kind K] [--tag T] [--category C] [--board B]\n"
    "                    [--favourites] [--dupes] [--limit N] [--json]\n"
    "                                     the sounds whose name, tags or note hold every word\n"
    "                                     of TEXT (parts of words too): id, kind, name,\n"
    "                                     category, tags and places, by name\n"
    "        K: performance patch rhythm-set rhythm-tone mfx; C: a patch category, 1..38\n"
    "           or its name (\"Soft Pad\"); --dupes: seen under several names or in\n"
    "           several places\n"
    "  collection export [TEXT] -o FILE [--kind K] [--tag T] [--category C] [--board B]\n"
    "                    [--favourites] [--dupes] [--force]\n"
    "                                     write the patches search finds as a patch library\n"
    "                                     (.xpl) or as user patches 1..n in a .syx file (128\n"
    "                                     at most); refused when it finds other kinds\n"
    "  collection tag ID TAG [--remove]   give a sound a tag, or take it away\n"
    "  collection note ID TEXT            set a sound's note (\"\" clears it)\n"
    "  collection favourite ID [--remove] mark a sound as a favourite, or no longer\n"
    "  collection dupes [--json]          the sounds seen under several names or in several\n"
    "                                     places, each with every place\n"
    "        --home DIR  the data folder (default: $BRENMAR_HOME, else ~/.local/share/brenmar)\n";

// brenmar-cli collection: the database of every sound the programs have seen, in the data
// folder (--home DIR, else $BRENMAR_HOME, else the default one).
//   import PATH...              files and folders, a file at a time (Ctrl-C stops between two)
//   search [TEXT] [filters]     one line per sound, or a JSON array
//   export QUERY -o FILE        the matching patches as a patch library (.xpl) or as user
//                               patches 1..n in a .syx file
//   tag ID TAG [--remove], note ID TEXT, favourite ID [--remove]
//   dupes                       the sounds seen under several names or in several places
// `args` are all the command line's arguments, "collection" among them. Returns the exit code:
// 0 done, 1 refused or partly done, 2 usage, 130 stopped by Ctrl-C.
int CommandCollection(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const CliContext& context);

// Whether the command line's first word that is no option (nor an option's value) is
// "collection", whose options the other commands do not take.
bool IsCollectionCommand(const std::vector<std::string>& args);

}  // namespace brenmar
