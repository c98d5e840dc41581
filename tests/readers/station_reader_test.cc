/*
 * Reads station records through the train phase and checks the table slot each station fills, its
 * marker cell and its four approach cells, and the codes that end the reading. station() builds a
 * record in field order: position, type, length, ten further values, three time fields and a name.
 * unmarked_stations fills slots in bulk with type-28 stations, which leave the grid untouched.
 * Stations take slots from 1 upward. One test uses ReaderRun for a full run, so that location
 * boards from the line source hold slots counting down from 80.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readers/line_source_fixture.h"
#include "readers/train_fixture.h"

namespace scenario::testing {
namespace {

/// A station record with the usual further values (flag_b, byte_4, byte_3 first) and no time.
std::string station(std::int32_t position, int type, std::int32_t length,
                    const std::string& further = "0, 0, 0,  1,1,0,  4,1,1,  0",
                    const std::string& time = "0, 0, 0", const std::string& name = "FERMATA") {
  // The ten further values go in the order flag_b, byte_4, byte_3, word_1, word_2, byte_1, word_3,
  // word_4, word_5, byte_2.
  return "stazione, " + std::to_string(position) + ", " + std::to_string(type) + ", " +
         std::to_string(length) + ", " + further + ", " + time + ", " + name;
}

/// `count` stations of type 28 (no grid marks) 1000 m apart from 1000 m on.
std::vector<std::string> unmarked_stations(int count) {
  std::vector<std::string> records;
  for (int k = 1; k <= count; ++k) {
    // Station k goes to slot k, each 400 m long and 1000 m past the one before it.
    records.push_back(station(1000 * k, 28, 400));
  }
  return records;
}

TEST(StationReader, WorkedExampleAsTheFourteenthStation) {
  TrainRun run;
  std::vector<std::string> records = unmarked_stations(12);
  // With type 28, the extent is half the length on each side of the position: 87300 + 200 = 87500.
  records.push_back(station(87300, 28, 400));  // ends at 87500
  records.push_back(
      "stazione,   92850,  2,  700,  0, 0, 0,  1,1,0,  4,1,1,   99,  14,55, 0, ANCONA");
  run.read_records(records);
  EXPECT_EQ(run.state.build_error, 0);
  // Slot 13's end, 87500, leaves 92500 - 87500 = 5000 m before ANCONA's start, well over the least
  // gap that is accepted.
  EXPECT_EQ(run.slot(13).num_2, 87500);
  const ScenarioEntry& s = run.slot(14);
  EXPECT_EQ(s.num_3, 92850);
  EXPECT_EQ(s.flag_a, 2);
  // For type 2 the extent is half of 700 m on each side: 92850 - 350 = 92500 and 92850 + 350 =
  // 93200.
  EXPECT_EQ(s.num_1, 92500);
  EXPECT_EQ(s.num_2, 93200);
  // The time fields become seconds: 14 x 3600 + 55 x 60 + 0 = 53700.
  EXPECT_EQ(s.num_4, 53700);
  EXPECT_EQ(s.text, "ANCONA");
  // Here flag_b, byte_4 and byte_3 are all read as 0 from the record.
  EXPECT_EQ(s.flag_b, 0);
  EXPECT_EQ(s.byte_4, 0);
  EXPECT_EQ(s.byte_3, 0);
  EXPECT_EQ(s.word_1, 1);
  EXPECT_EQ(s.word_2, 1);
  EXPECT_EQ(s.byte_1, 0);
  EXPECT_EQ(s.word_3, 4);
  EXPECT_EQ(s.word_4, 1);
  EXPECT_EQ(s.word_5, 1);
  EXPECT_EQ(s.byte_2, 99);
  // The four approach cells before the marker hold 84, 83, 82 and 81, the same values as for the
  // first station.
  EXPECT_EQ(run.cell(1859).approach, 84);
  EXPECT_EQ(run.cell(1860).approach, 83);
  EXPECT_EQ(run.cell(1861).approach, 82);
  EXPECT_EQ(run.cell(1862).approach, 81);
  // The marker is num_2 / 50 - 1 = 93200 / 50 - 1 = 1863, and its value_a is the slot number.
  EXPECT_EQ(run.cell(1863).kind, k_kind_station_marker);
  EXPECT_EQ(run.cell(1863).value_a, 14);
  // Comparing cell 1864 with a default TrackCell shows that nothing was written past the marker.
  EXPECT_EQ(run.cell(1864), TrackCell{});
  EXPECT_EQ(run.cell(1858).approach, 0);
  // After storing the fourteenth station, station_slot points at the next free slot, 15.
  EXPECT_EQ(run.context.station_slot, 15);
  EXPECT_EQ(run.state.trace.cell_origin[1863].line, 15);
}

TEST(StationReader, FirstStationOfTheTrain) {
  TrainRun run;
  // The cell's kind is replaced by the marker, but value_b stays 7, so the marker writes kind and
  // value_a only.
  run.cell(9).kind = k_kind_signal;  // the marker is written whatever the cell held
  run.cell(9).value_b = 7;
  run.read_records(
      {"stazione,       0,  8,  500,  0, 1, 1,  1,1,0,  4,1,1,    1,  14, 3, 0, PARTENZA"});
  EXPECT_EQ(run.state.build_error, 0);
  const ScenarioEntry& s = run.slot(1);
  // For type 8, the extent here reaches a full 500 m on each side of 0, and the start goes
  // negative. The time 14, 3, 0 becomes 14 x 3600 + 3 x 60 = 50580 seconds.
  EXPECT_EQ(s.num_1, -500);
  EXPECT_EQ(s.num_2, 500);
  EXPECT_EQ(s.num_4, 50580);
  // The record gives byte_4 = 1 and byte_3 = 1, but both are stored as 0 for the train's first
  // station.
  EXPECT_EQ(s.byte_3, 0);
  EXPECT_EQ(s.byte_4, 0);
  EXPECT_EQ(s.byte_2, 1);
  // The marker is 500 / 50 - 1 = 9, and the approach cells 5 to 8 hold 84 down to 81.
  EXPECT_EQ(run.cell(9).kind, k_kind_station_marker);
  EXPECT_EQ(run.cell(9).value_a, 1);
  EXPECT_EQ(run.cell(9).value_b, 7);
  for (std::int64_t c = 5; c <= 8; ++c) {
    EXPECT_EQ(run.cell(c).approach, 89 - c);
  }
  EXPECT_EQ(run.cell(4).approach, 0);
}

// In every case the marker, when there is one, is num_2 / 50 - 1. For example, type 5 ends 150 m
// past 10000, so the marker is 10150 / 50 - 1 = 202. byte_3 adds 50 m to the end. byte_4 is kept
// only for lengths of 600 m or more, and the 600 m case spans 9700 to 10300 with its marker at
// 205.
TEST(StationReader, ExtentByType) {
  struct Case {
    const char* name;
    std::string record;
    std::int32_t num_1;
    std::int32_t num_2;
    std::uint8_t byte_3;
    std::uint8_t byte_4;
    std::int64_t marker;  // -1: none
    bool approach;
  };
  const Case cases[] = {
      {"type 28: no marker", station(10000, 28, 400), 9800, 10200, 0, 0, -1, false},
      {"type 5: from a length before to 150 m after", station(10000, 5, 400), 9600, 10150, 0, 0,
       202, false},
      {"type 6", station(3000, 6, 300), 2700, 3150, 0, 0, 62, false},
      {"type 7", station(10000, 7, 400, "0, 1, 1, 0,0,0, 0,0,0, 0"), 9600, 10400, 0, 0, 207, true},
      {"byte_3 widens the end by 50 m", station(10000, 12, 400, "0, 0, 1, 0,0,0, 0,0,0, 0"), 9800,
       10250, 1, 0, 204, true},
      {"byte_4 cleared below 600 m", station(10000, 12, 500, "0, 1, 0, 0,0,0, 0,0,0, 0"), 9750,
       10250, 0, 0, 204, true},
      {"byte_4 kept from 600 m", station(10000, 12, 600, "0, 1, 0, 0,0,0, 0,0,0, 0"), 9700, 10300,
       0, 1, 205, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainRun run;
    // A station before, so that the first-station rule does not clear byte_3 and byte_4.
    run.read_records({station(1000, 28, 400), c.record});
    EXPECT_EQ(run.state.build_error, 0);
    const ScenarioEntry& s = run.slot(2);
    EXPECT_EQ(s.num_1, c.num_1);
    EXPECT_EQ(s.num_2, c.num_2);
    EXPECT_EQ(s.byte_3, c.byte_3);
    EXPECT_EQ(s.byte_4, c.byte_4);
    int markers = 0;
    int approaches = 0;
    for (const TrackCell& cell : run.state.track_grid.cells()) {
      markers += cell.kind == k_kind_station_marker ? 1 : 0;
      approaches += cell.approach != 0 ? 1 : 0;
    }
    EXPECT_EQ(markers, c.marker < 0 ? 0 : 1);
    if (c.marker >= 0) {
      EXPECT_EQ(run.cell(c.marker).kind, k_kind_station_marker);
      EXPECT_EQ(run.cell(c.marker).value_a, 2);
    }
    // Types 5, 6 and 28 write no approach cells, while the other types write exactly four.
    EXPECT_EQ(approaches, c.approach ? 4 : 0);
  }
}

TEST(StationReader, FirstStationWidenedByByte3StoresItAs0) {
  TrainRun run;
  run.read_records({station(10000, 12, 600, "0, 1, 1, 0,0,0, 0,0,0, 0")});
  // byte_3 still widens the end: 10000 + 300 + 50 = 10350, even though byte_3 itself is stored as
  // 0.
  EXPECT_EQ(run.slot(1).num_2, 10350);
  EXPECT_EQ(run.slot(1).byte_3, 0);
  EXPECT_EQ(run.slot(1).byte_4, 0);
}

TEST(StationReader, CodesThatEndTheReading) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    std::int32_t code;
    // Presetting 4321 shows which codes leave the earlier position in place. Code 24 is one of
    // them.
    std::int32_t position;  // 4321: left as it was
    bool end_sequence;
  };
  const std::int32_t last_metre = k_upper * 50;
  // Code 22 covers the 300 m case: the previous station ends at 1200 and the next starts at 1500.
  // A station placed behind the previous one also gives 22. Only the two code-15 cases run the end
  // sequence, which writes speed 20 at U - 3.
  const Case cases[] = {
      {"position off the 50 m raster", {station(125, 12, 400)}, 8, 125, false},
      {"length off the 100 m raster", {station(5000, 12, 450)}, 9, 5000, false},
      {"marker not above cell 1", {station(0, 12, 200)}, 24, 4321, false},
      {"300 m after the previous station",
       {station(1000, 12, 400), station(1700, 12, 400)},
       22,
       1700,
       false},
      {"a station behind the previous one",
       {station(5000, 28, 400), station(1000, 28, 400)},
       22,
       1000,
       false},
      {"too close to the grid's end",
       {station(last_metre - 750, 28, 400)},
       15,
       last_metre - 750,
       true},
      {"marker cell beyond the grid",
       {station(last_metre - 800, 12, 2000)},
       15,
       last_metre - 800,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainRun run;
    run.state.build_error_position = 4321;
    std::vector<std::string> records{"velocita, 0, 100"};
    records.insert(records.end(), c.records.begin(), c.records.end());
    records.push_back("numero vetture, 3");
    run.read_records(records);
    EXPECT_EQ(run.state.build_error, c.code);
    EXPECT_EQ(run.state.build_error_position, c.position);
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);
    EXPECT_FALSE(run.source_left());
    // Without the end sequence, the 100 km/h fill from metre 0 never runs, so cell U - 3 stays 0.
    EXPECT_EQ(run.cell(k_upper - 3).speed_limit, c.end_sequence ? 20 : 0);
  }
}

TEST(StationReader, StopsWhatWasReadInTheSlot) {
  TrainRun run;
  // The length of 450 fails the 100 m raster with code 9. Position and type were already stored,
  // but the extent (num_2) was not.
  run.read_records({station(1000, 12, 450)});
  EXPECT_EQ(run.slot(1).num_3, 1000);
  EXPECT_EQ(run.slot(1).flag_a, 12);
  EXPECT_EQ(run.slot(1).num_2, 0);
}

TEST(StationReader, ThreeHundredAndFiftyMetresApartIsAccepted) {
  TrainRun run;
  run.read_records({station(1000, 12, 400), station(1750, 12, 400)});
  EXPECT_EQ(run.state.build_error, 0);
  // 1000 + 200 = 1200 is the first station's end, and 1750 - 200 = 1550 is the second's start: a
  // gap of 350 m.
  EXPECT_EQ(run.slot(2).num_1 - run.slot(1).num_2, 350);
}

// Stations count up from slot 1, location boards down from slot 80: the station in the slot just
// below the next board's is stored and then ends the reading.
TEST(StationReader, StationSlotsStopBelowTheLocationBoards) {
  struct Case {
    std::int32_t next_board_slot;
    int stations;
    std::int32_t code;
  };
  // The station in slot next_board_slot - 1 is still stored and then gives code 10. With the
  // boards at 80, station 79 is refused; with the boards at 78, station 77 is refused. In the
  // accepted cases, the trailing "numero vetture" still reaches the general slot.
  const Case cases[] = {{80, 78, 0}, {80, 79, 10}, {78, 76, 0}, {78, 77, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.next_board_slot) + " / " + std::to_string(c.stations));
    TrainRun run;
    run.context.next_board_slot = c.next_board_slot;
    std::vector<std::string> records = unmarked_stations(c.stations);
    records.push_back("numero vetture, 3");
    run.read_records(records);
    EXPECT_EQ(run.state.build_error, c.code);
    // The last station's position is checked in both the accepted and the refused cases, because
    // it is stored before code 10 is given.
    EXPECT_EQ(run.slot(static_cast<std::size_t>(c.stations)).num_3, 1000 * c.stations);
    EXPECT_EQ(run.slot(k_general_slot).num_3, c.code == 0 ? 3 : 0);
  }
}

// With 80 location boards the boards fill slots 80 down to 1: the first station would be stored
// over the 80th board's text and the board's cell would point at a station. It ends the reading
// with code 10 before anything of it is stored. With 79 boards slot 1 is still free: the station
// is stored there and then gives code 10, as a station in the last free slot always does.
TEST(StationReader, AStationNeverTakesALocationBoardsSlot) {
  for (const int boards : {80, 79}) {
    SCOPED_TRACE(std::to_string(boards) + " boards");
    ReaderRun run;
    std::vector<std::string> records;
    // Board k sits at 2000 + 100k m, so it lands in cell (2000 + 100k) / 50 + 1. The boards take
    // slots 80, 79 and so on downward.
    for (int k = 1; k <= boards; ++k) {
      records.push_back("cartello_indicatore,  " + std::to_string(2000 + 100 * k) + ",  BOARD " +
                        std::to_string(k));
    }
    run.write_sources(line_with(records));
    // The station at 100000, of type 12 and length 400, ends at 100200, so its marker would be
    // cell 100200 / 50 - 1.
    write_bytes(run.train_source(), crlf_lines({"[generale]", station(100000, 12, 400),
                                                "numero vetture, 3", "riferimento fine del file"}));
    run.run();

    EXPECT_EQ(run.state.build_error, 10);
    EXPECT_FALSE(run.train_source_left());
    EXPECT_EQ(run.slot(k_general_slot).num_3, 0);  // the reading ended at the station
    const std::int64_t last_board_cell = (2000 + 100 * boards) / 50 + 1;
    EXPECT_EQ(run.cell(last_board_cell).kind, k_kind_location_board);
    // The last board's slot is 81 - boards: slot 1 for 80 boards and slot 2 for 79.
    EXPECT_EQ(run.cell(last_board_cell).value_a, 81 - boards);
    if (boards == 80) {
      EXPECT_EQ(run.slot(1).text, "BOARD 80");
      EXPECT_EQ(run.slot(1).num_3, 0);
      EXPECT_EQ(run.slot(1).flag_a, 0);
      EXPECT_NE(run.cell(100200 / 50 - 1).kind, k_kind_station_marker);
    } else {
      EXPECT_EQ(run.slot(80 - boards + 1).text, "BOARD 79");
      EXPECT_EQ(run.slot(1).text, "FERMATA");
      EXPECT_EQ(run.slot(1).num_3, 100000);
      EXPECT_EQ(run.cell(100200 / 50 - 1).kind, k_kind_station_marker);
    }
  }
}

TEST(StationReader, NamesKeepTheirDashesAndBlanks) {
  TrainRun run;
  run.read_records(
      {"stazione,  135650,  4,  600,  0, 0, 0,  1,1,0,  4,1,1,    0,   0, 0, 0, "
       "CIVITANOVA MARCHE-MONTEGRANARO",
       "stazione,  139650, 22,  400,  0, 0, 0,  0,0,0,  4,1,1,  101,   0, 0, 0, "
       "POTENZA PICENA - MONTELUPONE",
       "numero vetture, 12"});
  EXPECT_EQ(run.state.build_error, 0);
  EXPECT_EQ(run.slot(1).text, "CIVITANOVA MARCHE-MONTEGRANARO");
  EXPECT_EQ(run.slot(2).text, "POTENZA PICENA - MONTELUPONE");
  EXPECT_EQ(run.slot(k_general_slot).num_3, 12);
}

TEST(StationReader, ValuesOutsideTheirWidthsFailTheReading) {
  for (const std::string& record :
       {station(1000, 256, 400), station(1000, 12, 400, "0, 0, 0, 32768,1,0, 4,1,1, 0")}) {
    SCOPED_TRACE(record);
    TrainRun run;
    EXPECT_ANY_THROW(run.read_records({record}));
  }
}

}  // namespace
}  // namespace scenario::testing
