/*
 * Turns the announcer's clip tables into spoken WAV files. The announcer's rows decide which clips
 * are made, and the local list only supplies the words: Clips walks the rows, asks LineFor for
 * each text, has Speech::Say turn it into samples and wraps those as WAV bytes. NarrationPiece
 * hands the finished set to the data context for writing. The two lists must therefore agree: a
 * row without words stops the whole run, while words whose file name is in none of the tables are
 * simply not spoken.
 */
#include "tools/revaraza-data/NarrationPiece.h"

#include <cstdio>
#include <cstring>

#include "game/match/presentation/Announcer.h"
#include "tools/common/WavWriter.h"
#include "tools/revaraza-data/DataPiece.h"
#include "tools/revaraza-data/Speech.h"

namespace NarrationData {

namespace {

// One clip and its words. The pairing is by file name alone, so the order of entries and their
// grouping under headings have no effect on the output.
struct Line {
    // Must match the announcer's row letter for letter, including case: FLY09B.WAV is in capitals
    // here, and a row spelled fly09b.wav would not find it.
    const char* file;
    const char* text;
};

// Positive spray angles go to right field, negative ones to left field; the side clips serve line
// drives and grounders alike, so they name the line and not the kind of hit.
const Line kLines[] = {
    // At the plate and the count.
    {"bat01b.wav", "Here's the batter."},
    {"bat01c.wav", "He digs in at the plate."},
    {"bat02a.wav", "Now batting."},
    {"bat02c.wav", "He steps into the box."},
    {"bat03a.wav", "Strike one."},
    {"bat03c.wav", "That's strike one."},
    {"bat04c.wav", "Strike two! He's in a hole now."},
    {"bat05b.wav", "Strike three! He's out of there."},
    {"bat05c.wav", "And that's strike three."},
    {"bat06b.wav", "Swing and a miss!"},
    {"bat07a.wav", "Ball one."},
    {"bat07c.wav", "Outside. Ball one."},
    {"bat08b.wav", "Ball two."},
    {"bat09c.wav", "Ball three."},
    {"bat10b.wav", "Ball four."},
    {"bat10d.wav", "That's ball four."},
    {"bat11b.wav", "He came right out of his shoes on that swing."},
    {"bat12c.wav", "That's a walk. He'll take his base."},
    {"bat13b.wav", "He pulled that one toward left."},
    {"bat14a.wav", "He slapped that one the other way, to right."},
    {"bat14b.wav", "Hit hard toward the right field line."},
    // The fielders: caught flies, outs, throws, runners safe.
    {"field01a.wav", "Nice play in the field."},
    {"field02a.wav", "He makes the catch!"},
    {"field02d.wav", "Caught for the out."},
    {"field03d.wav", "That's one away."},
    {"field04a.wav", "One out."},
    {"field05a.wav", "Two down."},
    {"field05d.wav", "That makes two outs."},
    {"field06a.wav", "Two away now."},
    {"field07d.wav", "That's three outs, and the side is retired."},
    {"field08a.wav", "Three away. We'll change sides."},
    {"field08d.wav", "And that's the end of the inning."},
    {"field09b.wav", "The throw goes to first."},
    {"field09c.wav", "Here's the throw to first base."},
    {"field10e.wav", "The throw to second."},
    {"field11d.wav", "He fires it to third."},
    {"field12d.wav", "Here comes the throw to the plate!"},
    {"field13a.wav", "He fields it cleanly."},
    {"field14b.wav", "He's safe!"},
    {"field14c.wav", "He beats the throw. Safe."},
    {"field15c.wav", "He squeezes it for the out."},
    {"field16e.wav", "Safe at the bag."},
    {"field18b.wav", "Good hustle out there."},
    {"field19a.wav", "What a stop!"},
    {"field20a.wav", "He knocks it down."},
    {"field21a.wav", "He has to hurry the throw."},
    {"field22a.wav", "Got it!"},
    {"field23a.wav", "And he hauls it in."},
    {"field24b.wav", "He gets a glove on it."},
    {"field25a.wav", "The defense is sharp today."},
    {"field26a.wav", "An easy catch."},
    {"field27b.wav", "He has to range a long way for that one."},
    {"field28c.wav", "The shortstop goes back and makes the grab."},
    {"field29a.wav", "He's charging in."},
    {"field30c.wav", "He bobbles it."},
    {"field31a.wav", "Over to the bag."},
    {"field32b.wav", "He's in there, safe."},
    {"field33a.wav", "A heads up play."},
    {"field34a.wav", "He's playing deep."},
    {"field35b.wav", "They shift the infield."},
    {"field36a.wav", "The fielders are ready."},
    {"field37b.wav", "He runs it down."},
    {"field38c.wav", "Fine glove work."},
    {"field39b.wav", "That was close."},
    // The end of the game.
    {"over01a.wav", "And that's the ball game!"},
    {"over02b.wav", "The game is over. What a contest!"},
    {"over03a.wav", "That will do it. That's the final out."},
    {"over04b.wav", "Game over. Thanks for joining us."},
    {"over05b.wav", "That's the final. What a finish!"},
    {"over07b.wav", "And that's the end of this one."},
    {"over08a.wav", "They win it! The game is over."},
    // At contact: the hit, by where it goes.
    {"hit01a.wav", "Popped up."},
    {"hit02b.wav", "He hits it hard."},
    {"hit03c.wav", "There's a line drive."},
    {"hit04a.wav", "A hard grounder down the left side."},
    {"hit05d.wav", "A grounder up the middle, just left of the bag."},
    {"hit06b.wav", "A grounder up the middle, on the right side of the bag."},
    {"hit07a.wav", "A hard grounder down the right side."},
    {"hit08a.wav", "Lined into left field."},
    {"hit09a.wav", "Lined into right field."},
    {"hit10b.wav", "That one's headed for the outfield."},
    {"hit10d.wav", "Hit well, into the outfield grass."},
    {"hit11f.wav", "Lined right at him."},
    {"hit12a.wav", "A fly ball to left."},
    {"hit13b.wav", "A fly ball to right."},
    {"hit14d.wav", "Line drive!"},
    {"hit15b.wav", "On the ground."},
    {"hit16b.wav", "He makes good contact."},
    {"hit17f.wav", "Lofted out to left field."},
    {"hit18d.wav", "A sharp single."},
    {"hit19a.wav", "He slaps it through."},
    {"hit20c.wav", "He rips one."},
    {"hit21c.wav", "A blooper."},
    {"hit22a.wav", "He chops it."},
    {"side01a.wav", "Down the left field line!"},
    {"side03b.wav", "Hugging the left field line."},
    {"side02a.wav", "Down the right field line!"},
    {"side04a.wav", "Hugging the right field line."},
    {"side05a.wav", "Right down the line!"},
    {"side06a.wav", "Just inside the line."},
    {"side06b.wav", "Along the line."},
    {"side07c.wav", "It stays fair!"},
    {"side08c.wav", "Down the line, into the corner."},
    {"side09a.wav", "It rolls into the corner."},
    {"side10a.wav", "Just fair!"},
    {"gap01c.wav", "Into the gap!"},
    {"gap01e.wav", "It splits the outfielders."},
    {"gap02b.wav", "Right in the gap."},
    {"gap03c.wav", "Between the outfielders."},
    {"gap04a.wav", "Nobody's going to get to that one."},
    {"fly01b.wav", "A high fly ball."},
    {"fly02a.wav", "Way up there."},
    {"fly03a.wav", "A lazy fly ball."},
    {"fly04c.wav", "He got under that one."},
    {"fly05b.wav", "A deep fly ball to left!"},
    {"fly06a.wav", "A fly ball out to right field."},
    {"fly07a.wav", "A towering fly."},
    {"fly08b.wav", "Hit in the air."},
    {"fly09a.wav", "That ball is gone! A home run!"},
    {"FLY09B.WAV", "Home run!"},
    {"fly10a.wav", "It's out of here!"},
    {"fly11e.wav", "A long fly ball."},
    {"fly12a.wav", "Over the fence! Home run!"},
    {"FLY12D.WAV", "Way back, and gone!"},
    {"fly13a.wav", "Goodbye! That one's a home run."},
    {"fly13b.wav", "He hit it a mile. Home run!"},
    {"fly14b.wav", "Can anyone get under it?"},
    {"fly15c.wav", "That one cleared the fence easily."},
    {"fly16b.wav", "A home run, and the crowd is on its feet!"},
    {"fly17a.wav", "See you later! Home run!"},
    {"fly18b.wav", "A grand slam! Four runs score!"},
    // The pitch.
    {"pitch01a.wav", "Here's the pitch."},
    {"pitch01b.wav", "The windup, and the pitch."},
    {"pitch02a.wav", "He lobs it in."},
    {"pitch03c.wav", "Here it comes."},
    // The tournament standings: first round, final, second round, final.
    {"stand01c.wav", "Welcome to the first round of the tournament."},
    {"stand02c.wav", "Here we are. The final game of the tournament."},
    {"stand03c.wav", "On to the second round."},
    {"stand04b.wav", "It all comes down to this. The championship game."},
};

}  // namespace

// Linear search with an exact, case-sensitive comparison. The result points at a string literal,
// so it stays valid for the whole run and the caller must not free it.
const char* LineFor(const std::string& fileName) {
    // If a file name were entered twice, the earlier entry would win and the later one would have
    // no effect.
    for (const Line& line : kLines)
        if (fileName == line.file) return line.text;
    // Clips takes null as a failure, so a new announcer row needs its entry in kLines before the
    // piece can be built again.
    return nullptr;
}

// Works in table order and stops at the first failure. On false, 'out' still holds the clips
// finished before the failing one, so callers should use it only when the result is true.
bool Clips(std::vector<std::pair<std::string, std::vector<uint8_t>>>& out, std::string* error) {
    // A pointer to rows of 32 characters lets tables of different lengths share one type. The
    // width is part of that type: should the announcer widen its rows, this has to change with
    // them or it no longer compiles. Each name is read as a C string, which leaves at most 31
    // characters plus the terminator.
    struct Table { const char (*rows)[32]; int count; };
    // The row counts come from the announcer too, so rows added to one of these tables are picked
    // up without a change here. A whole new table has to be listed.
    const Table tables[] = {
        {Announcer::kBat, Announcer::BAT_ROWS},     {Announcer::kField, Announcer::FIELD_ROWS},
        {Announcer::kOver, Announcer::OVER_ROWS},   {Announcer::kHit, Announcer::HIT_ROWS},
        {Announcer::kPitch, Announcer::PITCH_ROWS}, {Announcer::kStand, Announcer::STAND_ROWS},
    };
    // Callers may pass a vector that was used before; its old entries must not end up among the
    // new clips.
    out.clear();
    for (const Table& table : tables)
        for (int row = 0; row < table.count; ++row) {
            const char* name = table.rows[row];
            const char* text = LineFor(name);
            // An error rather than a skipped clip, so that a forgotten line shows up when the data
            // is built. A row "bat99a.wav" without an entry would end the run with "no line is
            // written for bat99a.wav".
            if (!text) {
                // 'error' defaults to null in the header, so the reason is stored only when the
                // caller asked for it.
                if (error) *error = std::string("no line is written for ") + name;
                return false;
            }
            // Declared inside the loop so that each clip starts from an empty buffer and no
            // samples carry over from the line before.
            std::vector<int16_t> samples;
            // The synthesizer gets the caller's 'error' pointer directly, null included, and its
            // failure ends the run just as a missing line does.
            if (!Speech::Say(text, samples, error)) return false;
            // The row's spelling goes into the path unchanged: "bat01b.wav" becomes
            // "Data/Sounds/nar/bat01b.wav", and names in capitals stay so.
            out.emplace_back(std::string("Data/Sounds/nar/") + name, WavWriter::Pcm16(samples, 1, Speech::RATE));
        }
    return true;
}

}  // namespace NarrationData

namespace {

// Keeps no state between calls: each Write speaks the full set again.
class NarrationPiece : public DataPiece {
public:
    const char* GetName() const override { return "narration"; }
    // All clips are built in memory before the first is written, so a failed line leaves no
    // partial set from this run on disk.
    bool Write(const DataContext& context) override {
        std::vector<std::pair<std::string, std::vector<uint8_t>>> clips;
        std::string error;
        if (!NarrationData::Clips(clips, &error)) {
            std::fprintf(stderr, "narration piece: %s\n", error.c_str());
            return false;
        }
        // The outcome of the writing is passed on as the piece's own result.
        return context.WriteFiles("narration", clips);
    }
};

// Has to stay in this source file, since the class sits in an unnamed namespace and cannot be
// named from another one.
REVARAZA_DATA_PIECE(NarrationPiece);

}  // namespace
