// The phrases printouts print: labels, titles, transaction names, footers,
// the decimal separator and the default currency, in Windows-1250.
#pragma once

#include <map>
#include <string>

#include "core/ForkGuard.h"
#include "zumbra_printout_types.h"

namespace zq::app::printouts {

class PrintDictionary {
 public:
  // The process-wide dictionary, filled with the built-in phrases on first use.
  static PrintDictionary& getInstance();
  // How printouts read a phrase: getInstance()[id].
  static std::string phrase(pr_Dictionary id);

  virtual ~PrintDictionary();

  // The current text of id, read through the DCC remap while the switch is on.
  // An id without a text reads as empty; reading never adds it.
  std::string get(pr_Dictionary id) const;
  std::string operator[](pr_Dictionary id) const { return get(id); }

  // Stores text under id exactly; the DCC switch never redirects a write.
  void set(pr_Dictionary id, const std::string& text);
  // On while a DCC receipt, or the English part of a bilingual one, prints.
  void setDcc(bool on);

 private:
  // The English id read for id while the DCC switch is on; id itself when it
  // has no English counterpart.
  static pr_Dictionary dccVariant(pr_Dictionary id);

  PrintDictionary();
  PrintDictionary(const PrintDictionary&) = delete;
  PrintDictionary& operator=(const PrintDictionary&) = delete;

  // The host sets phrases from any thread at any time, also while a printout
  // reads them: the phrases and the switch are behind this lock, and a read
  // copies its phrase whole, as it was before or after a change. The switch
  // is set only by the printout that holds the printout claim, one at a
  // time, and is that printout's own while it runs.
  // One dictionary a process: a forked child finds its lock free.
  mutable utils::RankedMutex lock_{utils::ForkRank::PHRASE_DICTIONARY};
  std::map<pr_Dictionary, std::string> phrases;
  bool dcc = false;
};

}  // namespace zq::app::printouts
