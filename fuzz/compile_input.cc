/*
 * Splits the fuzz bytes at the first NUL into a line source and a train source and compiles them
 * in memory as scenario F, train T 1, keeping going past errors. The outcome's files are then
 * written into a `MemoryFileSystem`. With no NUL, the train source is empty. Odd sizes build with
 * a profile, and sizes divisible by 3 force UTF-8.
 */
#include "compile_input.h"

#include <string_view>

#include "compile/compile_scenario.h"
#include "platform/memory_file_system.h"

namespace scenario::fuzz {

void compile_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  CompileRequest request;
  request.line = SourceInput{input.substr(0, split), "F_linea.txt"};
  request.train = SourceInput{
      split == std::string_view::npos ? std::string_view{} : input.substr(split + 1), "F_T 1-.txt"};
  request.scenario_name = "F";
  request.train_code = "T 1";
  // The build flag and the encoding alternate with the input's size so that every way is explored.
  request.options.with_profile = size % 2 == 1;
  request.options.encoding = size % 3 == 0 ? SourceEncoding::utf8 : SourceEncoding::automatic;
  request.options.keep_going = true;
  const CompileOutcome outcome = compile_scenario(request);
  MemoryFileSystem built;
  built.replace_files_with(outcome.files_in(""));
}

}  // namespace scenario::fuzz
