#include <string>
#include <vector>

#include "writers/document_content.h"
#include "writers/notes_layout.h"

namespace scenario {
namespace {

// The notes for the driver. Accented letters take one byte each once written, so line 2 is 95
// bytes long; the last line keeps its trailing blank.
// clang-format off
constexpr std::string_view k_paragraph[] = {
    "La ripetizione dei segnali è a 4 codici, quindi la velocità massima per il nostro Eurostar è di",
    "180 Km/h avendo una massa frenata del 135%. Troverete dei ritardi di apertura di alcuni segnali",
    "che quindi rallenteranno la corsa, così lo scenario è reso un pò più dinamico e divertente.",
    "E' stato tolto il rallentamento a Porto D'Ascoli e aggiunto tra le stazioni di Roseto e Pineto",
    "come nella realtà. Se rispettate le velocità di marcia avrete comunque un certo anticipo rispetto",
    "alla tabella di marcia così non avrete dei ritardi in caso di rallentamento, in generale",
    "comunque non è necessario superare i 160 Km/h.",
    "Buon divertimento.",
};
// clang-format on

std::vector<std::string> notes() {
  std::vector<std::string> lines{
      notes_title("Rimini", "Pescara Centrale", "TX 2761", "Milano Centrale", "Lecce")};
  lines.insert(lines.end(), std::begin(k_paragraph), std::end(k_paragraph));
  const std::vector<std::string> signature =
      notes_signature("Tommaso Ventresca", "tommaso.ventresca@example.org");
  lines.insert(lines.end(), signature.begin(), signature.end());
  return lines;
}

}  // namespace

std::span<const std::string_view> notes_lines() {
  static const KeptLines lines(notes());
  return lines.views();
}

}  // namespace scenario
