/*
 * Writes the program's five source texts into the workspace. Each writer fills a text table from
 * its fixed line list and passes it to write_text_file. The file name is built from the scenario
 * name, and from the train code for every file but the line source.
 */
#include "writers/writers.h"

#include "model/file_names.h"
#include "writers/document_content.h"
#include "writers/text_file.h"

namespace scenario {

void dati_linea(const BuildState& state, const Workspace& workspace) {
  write_text_file(workspace, line_source_name(state.scenario_name),
                  fill_text_table(line_source_lines()));
}

void dati_treno(const BuildState& state, const Workspace& workspace) {
  write_text_file(workspace, train_source_name(state.scenario_name, state.train_code),
                  fill_text_table(train_source_lines()));
}

void dati_note(const BuildState& state, const Workspace& workspace) {
  write_text_file(workspace, notes_name(state.scenario_name, state.train_code),
                  fill_text_table(notes_lines()));
}

void dati_rallentamenti(const BuildState& state, const Workspace& workspace) {
  write_text_file(workspace, slowdown_order_name(state.scenario_name, state.train_code),
                  fill_text_table(slowdown_order_lines()));
}

// The card's lines come from train_card_lines, which assembles them once per run.
void dati_scheda(const BuildState& state, const Workspace& workspace) {
  write_text_file(workspace, train_card_name(state.scenario_name, state.train_code),
                  fill_text_table(train_card_lines()));
}

}  // namespace scenario
