/*
 * Turns a level number into two timed scripts, one for the whole visit and one for what follows a
 * Skip. The data is layered: spoken lines with their voice file and bubble texts, step tables that
 * point to those lines by address, and kScripts, which pairs the step tables by level. A line
 * therefore has to be defined before the table that uses it. The waits are written by hand and as
 * a rule repeat the text seconds of the line before, so a change to a line's timing has to be
 * carried into each table that plays it.
 */
#include "story/DialogueScripts.hpp"

namespace {

// The one-letter names keep the tables narrow. PhoneCallScripts.cpp uses the same two for its own
// Speaker type, which works because each pair sits in the unnamed namespace of its own source
// file; compiled as one unit they would clash.
constexpr DialogueSpeaker C = DialogueSpeaker::Customer;
constexpr DialogueSpeaker H = DialogueSpeaker::Hero;

// Say and FirstClosing steps need a line pointer as their third value. The other kinds are written
// without one, which leaves `line` null, so code that plays a step has to look at the kind before
// it follows the pointer.
constexpr DialogueStepKind Say = DialogueStepKind::Line;
constexpr DialogueStepKind FirstClosing = DialogueStepKind::FirstClosingLine;
constexpr DialogueStepKind Midpoint = DialogueStepKind::Midpoint;
constexpr DialogueStepKind Walk = DialogueStepKind::Walk;
constexpr DialogueStepKind Nothing = DialogueStepKind::Nothing;
constexpr DialogueStepKind End = DialogueStepKind::End;

// ---- Level 1, the fan: customer "Alex" (Mr Jack) ---------------------------------------------------

constexpr DialogueLine kFanHi{C, "Hi.mp3", {"Hi", 0.71f}, {}};
// The empty braces at the end leave the second text null, which is what hasSecond() tests. Such a
// line takes 1.28 s, the time of its first text alone.
constexpr DialogueLine kFanHello{H, "Hello Mr Jack.mp3", {"Hello! Mr Jack.", 1.28f}, {}};
// Both texts carry a dy of 10 and a dx of 0, given after the seconds. The two texts add up to 2 +
// 3.39 = 5.39 s, which is the wait of the step that follows in kFanSteps.
constexpr DialogueLine kFanTold{C,
                                "As I told you in our telephonic conversation.mp3",
                                {"As I told you in our telephonic conversation", 2.f, 0.f, 10.f},
                                {"about my fan which is not working properly.", 3.39f, 0.f, 10.f}};
// The voice name has an underscore where the bubble has a question mark. The two strings are
// independent: the voice has to match the sound file to the letter, while the bubble text can be
// reworded freely.
constexpr DialogueLine kFanEver{
    H, "It ever had any problem till date_.mp3", {"It ever had any problem till date?", 2.04f}, {}};
constexpr DialogueLine kFanNo{C, "No,not at all.mp3", {"No,not at all.", 1.39f}, {}};
constexpr DialogueLine kFanOkay{
    H, "Okay then will fix it in few minutes.mp3", {"Okay then will fix it in few minutes.", 2.5f}, {}};
constexpr DialogueLine kFanWorks{H,
                                 "Your fan is operating as smooth as before Mr Jack.mp3",
                                 {"Your fan is operating as smooth", 2.f},
                                 {"as before Mr Jack.", 1.1f}};
constexpr DialogueLine kFanThanks{C,
                                  "Thank you so much Wrenly,especially for fixing it so swiftly.mp3",
                                  {"Thank you so much Wrenly,especially", 2.f},
                                  {" for fixing it so swiftly.", 2.11f}};
constexpr DialogueLine kFanPleasure{H, "Its my pleasure.mp3", {"It's my pleasure.", 1.39f}, {}};

// A wait runs before its own step, so it holds the length of the previous line: kFanHi shows for
// 0.71 s and kFanHello waits 0.71 s. The waits up to the Midpoint add up to 14.31 s. The 1 s of
// the FirstClosing step counts from the moment the script runs again after the repair.
constexpr DialogueStep kFanSteps[] = {
    {1.f, Say, &kFanHi},
    {0.71f, Say, &kFanHello},
    {1.28f, Say, &kFanTold},
    {5.39f, Say, &kFanEver},
    {2.04f, Say, &kFanNo},
    {1.39f, Say, &kFanOkay},
    {2.5f, Midpoint},
    {1.f, FirstClosing, &kFanWorks},
    {3.1f, Say, &kFanThanks},
    {4.11f, Say, &kFanPleasure},
    {1.39f, End},
};
// Holds its own copy of the closing steps, because this table has to run through to End by itself.
// A change to the closing lines in kFanSteps has to be made here as well.
constexpr DialogueStep kFanAfterSkip[] = {
    {1.f, Midpoint}, {1.f, FirstClosing, &kFanWorks}, {3.1f, Say, &kFanThanks}, {4.11f, Say, &kFanPleasure},
    {1.39f, End},
};

// ---- Level 2, the washing machine: customer "Girl" -------------------------------------------------

constexpr DialogueLine kWasherHello{H,
                                    "Hello I am Orwin ,I am here to repair your washing machine.mp3",
                                    {"Hello! I am Orwin,I am here", 2.5f},
                                    {"to repair your washing machine.", 1.5f}};
constexpr DialogueLine kWasherGlad{C, "Glad to see you Wrenly.mp3", {"Glad to see you Wrenly.", 2.f}, {}};
constexpr DialogueLine kWasherSet{H,
                                  "I am all set to repair your washing machine.mp3",
                                  {"I am all set to repair", 1.5f},
                                  {"your washing machine.", 1.3f}};
// Used in kWasherSteps only; the script after a Skip has its own line. Both last 2 + 1.1 = 3.1 s,
// so the wait before kWasherThanks is the same in the two tables.
constexpr DialogueLine kWasherWorks{H,
                                    "This machine is working as smoothly as before.mp3",
                                    {"This Machine is working", 2.f},
                                    {"as smoothly as before.", 1.1f}};
// After a Skip the first closing line is another recording (two blanks after "This").
constexpr DialogueLine kWasherWorksAfterSkip{H,
                                             "This  washing machine is working as smoothly as before.mp3",
                                             {"This washing machine is working", 2.f},
                                             {"as smoothly as before.", 1.1f}};
constexpr DialogueLine kWasherThanks{C, "Thank you Wrenly.mp3", {"Thank you Wrenly.", 1.5f}, {}};
// The blank before ".mp3" is part of the file name, and the capital P differs from the name used
// for the fan. Tidying either would ask for a different file.
constexpr DialogueLine kWasherPleasure{H, "Its my Pleasure .mp3", {"It's my Pleasure.", 1.5f}, {}};

// The two-part greeting lasts 2.5 + 1.5 = 4 s, hence the 4 s wait before kWasherGlad. The Midpoint
// comes after 1 + 4 + 2 + 2.8 = 9.8 s.
constexpr DialogueStep kWasherSteps[] = {
    {1.f, Say, &kWasherHello},
    {4.f, Say, &kWasherGlad},
    {2.f, Say, &kWasherSet},
    {2.8f, Midpoint},
    {1.f, FirstClosing, &kWasherWorks},
    {3.1f, Say, &kWasherThanks},
    {1.5f, Say, &kWasherPleasure},
    {1.5f, End},
};
// Differs from the closing part of kWasherSteps in the FirstClosing line alone, so the two tables
// can't simply share one set of steps.
constexpr DialogueStep kWasherAfterSkip[] = {
    {1.f, Midpoint},
    {1.f, FirstClosing, &kWasherWorksAfterSkip},
    {3.1f, Say, &kWasherThanks},
    {1.5f, Say, &kWasherPleasure},
    {1.5f, End},
};

// ---- Level 3, the gas stove: customer "Girl" -------------------------------------------------------

constexpr DialogueLine kStoveHi{H, "Hi_1.mp3", {"Hi!", 0.78f}, {}};
constexpr DialogueLine kStoveGlad{
    C, "Hi Orwin,glad to see you here.mp3", {"Hi Orwin,glad to see you here.", 2.23f}, {}};
// The second text starts when the first one's 2.5 s are over, and the line ends 1.75 s later. The
// step after it waits for the sum, 4.25 s.
constexpr DialogueLine kStoveCooking{C,
                                     "I love cooking ,but without stove its hardly possible.mp3",
                                     {"I love cooking,but without stove", 2.5f},
                                     {"it's hardly possible.", 1.75f}};
constexpr DialogueLine kStoveWorry{
    H, "Dont worry maam will fix it.mp3", {"Don't worry ma'am will fix it.", 1.86f}, {}};
constexpr DialogueLine kStoveWorks{H,
                                   "Your stove is in perfect condition nowYou can cook whatever on it.mp3",
                                   {"Your stove is in perfect condition now.", 2.f},
                                   {"You can cook whatever on it.", 1.83f}};
constexpr DialogueLine kStoveAmazing{C, "Sounds amazing Wrenly.mp3", {"Sounds amazing Wrenly.", 2.18f}, {}};
constexpr DialogueLine kStoveAppreciate{C,
                                        "I really appreciate your work and your service.mp3",
                                        {"I really appreciate your work", 2.f},
                                        {" and your service.", 1.07f}};
constexpr DialogueLine kStoveThanks{H, "Thank you so much.mp3", {"Thank you so much.", 1.75f}, {}};

// The waits need not equal the text times exactly: kStoveGlad shows for 2.23 s and the next step
// waits 2.25 s, a gap of 0.02 s. A wait shorter than the line before it would start the next line
// while that text still has time left.
constexpr DialogueStep kStoveSteps[] = {
    {1.f, Say, &kStoveHi},
    {0.78f, Say, &kStoveGlad},
    {2.25f, Say, &kStoveCooking},
    {4.25f, Say, &kStoveWorry},
    {1.86f, Midpoint},
    {1.f, FirstClosing, &kStoveWorks},
    {3.83f, Say, &kStoveAmazing},
    {2.18f, Say, &kStoveAppreciate},
    {3.07f, Say, &kStoveThanks},
    {1.75f, End},
};
// The first wait is a fresh 1 s and not the 1.86 s of kStoveSteps, since no arrival line is spoken
// before this Midpoint.
constexpr DialogueStep kStoveAfterSkip[] = {
    {1.f, Midpoint},
    {1.f, FirstClosing, &kStoveWorks},
    {3.83f, Say, &kStoveAmazing},
    {2.18f, Say, &kStoveAppreciate},
    {3.07f, Say, &kStoveThanks},
    {1.75f, End},
};

// ---- Level 4, the fridge: customer "Boy_2" (Jack); the arrival ends with a walk --------------------

constexpr DialogueLine kFridgeHello{H,
                                    "Hello Jack,I am Orwin,I am here to repair your fridge.mp3",
                                    {"Hello Jack,I am Orwin.", 2.f},
                                    {"I am here to repair your fridge.", 1.83f}};
constexpr DialogueLine kFridgeHappy{
    C, "Happy to see you, Wrenly.mp3", {"Happy to see you, Wrenly.", 1.93f}, {}};
constexpr DialogueLine kFridgeWhere{
    H, "Where is your refrigerator_.mp3", {"Where is your refrigerator?", 1.75f}, {}};
constexpr DialogueLine kFridgeCome{
    C, "come along I will show you.mp3", {"Come along I will show you.", 2.5f}, {}};
constexpr DialogueLine kFridgeSure{H, "Yeah sure.mp3", {"Yeah sure.", 1.07f}, {}};
constexpr DialogueLine kFridgeWorks{
    H, "Alright this works perfectly now.mp3", {"Alright this works perfectly now.", 2.11f}, {}};
// Names the same voice file as kWasherThanks but shows its text for 1.42 s instead of 1.5 s. Each
// level has its own line object, so its timing can change without touching another level.
constexpr DialogueLine kFridgeThanks{C, "Thank you Wrenly.mp3", {"Thank you Wrenly.", 1.42f}, {}};
constexpr DialogueLine kFridgePleasure{H, "It was my pleasure.mp3", {"It was my pleasure.", 1.32f}, {}};

// The first closing line's 4 s start with the walk: 3 s of them are spent when the customer arrives
// and the script waits, so the line comes 1 s after the script runs again.
constexpr DialogueStep kFridgeSteps[] = {
    {1.f, Say, &kFridgeHello},          {3.83f, Say, &kFridgeHappy},
    {1.93f, Say, &kFridgeWhere},        {1.75f, Say, &kFridgeCome},
    {2.5f, Say, &kFridgeSure},          {1.07f, Walk},
    {4.f, FirstClosing, &kFridgeWorks}, {2.11f, Say, &kFridgeThanks},
    {1.42f, Say, &kFridgePleasure},     {1.32f, End},
};
// Starts with the Walk and has no Midpoint step, because the midpoint comes with the arrival at
// the fridge. Even after a Skip the customer still leads the way.
constexpr DialogueStep kFridgeAfterSkip[] = {
    {1.f, Walk},
    {4.f, FirstClosing, &kFridgeWorks},
    {2.11f, Say, &kFridgeThanks},
    {1.42f, Say, &kFridgePleasure},
    {1.32f, End},
};

// ---- Level 5, the fire truck: customer "Boy_2" (Mr George); silent while the hub drives in --------

constexpr DialogueLine kTruckHello{H,
                                   "Hello George this Orwin ,I am here to repair your truck.mp3",
                                   {"Hello George, this Orwin.", 2.f},
                                   {"I am here to repair your truck.", 1.79f}};
constexpr DialogueLine kTruckSet{C,
                                 "Hello Orwin,Are you all set to repair the fire truck_.mp3",
                                 {"Hello Orwin,Are you", 1.6f},
                                 {"all set to repair the fire truck?", 1.54f}};
// The texts last 2 + 1.47 = 3.47 s, but the following step waits 3.97 s, which leaves half a
// second of silence before kTruckHope.
constexpr DialogueLine kTruckSpecialist{H,
                                        "Yes Mr George I am specialist in repairing fire trucks.mp3",
                                        {"Yes, Mr George. I am specialist", 2.f},
                                        {"in repairing fire trucks.", 1.47f}};
constexpr DialogueLine kTruckHope{C,
                                  "I Hope it will get repaired soon before any emergency.mp3",
                                  {"I Hope it will get repaired soon", 2.f},
                                  {"before any emergency.", 1.14f}};
constexpr DialogueLine kTruckWorries{H,
                                     "No Worries Mr George ,will fix it soon.mp3",
                                     {"No Worries Mr George,", 2.f},
                                     {"will fix it soon.", 0.89f}};
constexpr DialogueLine kTruckReady{H,
                                   "Mr George,fire truck is ready to for all the emergencies.mp3",
                                   {"Mr George,fire truck is ready", 2.f},
                                   {"to for all the emergencies.", 1.54f}};
constexpr DialogueLine kTruckThanks{
    C, "Thank you Orwin for coming.mp3", {"Thank you Orwin for coming.", 1.68f}, {}};
constexpr DialogueLine kTruckJob{
    H, "My pleasure,but I just did my job.mp3", {"My pleasure,but I just did my job.", 2.68f}, {}};

// The first wait is 10 s where the other levels have 1 s, to cover the drive-in, and the Midpoint
// is reached after 26.93 s. The Nothing step lets the 2.68 s of kTruckJob run out, and End adds
// 1.5 s, so the panel is due 4.18 s after that line starts.
constexpr DialogueStep kTruckSteps[] = {
    {10.f, Say, &kTruckHello},
    {3.79f, Say, &kTruckSet},
    {3.14f, Say, &kTruckSpecialist},
    {3.97f, Say, &kTruckHope},
    {3.14f, Say, &kTruckWorries},
    {2.89f, Midpoint},
    {2.5f, FirstClosing, &kTruckReady},
    {4.04f, Say, &kTruckThanks},
    {1.68f, Say, &kTruckJob},
    {2.68f, Nothing},
    {1.5f, End},
};
// End has a wait of 0 here, so it follows the Nothing step directly: the panel is due 2.68 s after
// kTruckJob starts, not 4.18 s as in the full script.
constexpr DialogueStep kTruckAfterSkip[] = {
    {1.f, Midpoint},
    {2.5f, FirstClosing, &kTruckReady},
    {4.04f, Say, &kTruckThanks},
    {1.68f, Say, &kTruckJob},
    {2.68f, Nothing},
    {0.f, End},
};

// ---- Level 6, the air conditioner: customer "Alex" -------------------------------------------------

constexpr DialogueLine kAirconHello{
    H, "Hello, I am here to repair your AC.mp3", {"Hello, I am here to repair your AC.", 2.57f}, {}};
constexpr DialogueLine kAirconHappy{
    C, "Hi,happy to see you Wrenly.mp3", {"Hi,happy to see you Wrenly.", 2.32f}, {}};
constexpr DialogueLine kAirconHard{
    C,
    "Its really hard to stay in that room in this weather without air conditioner.mp3",
    {"It's really hard to stay in that room", 2.f},
    {" in this weather without air conditioner.", 2.14f}};
constexpr DialogueLine kAirconUnderstand{
    H, "I can totally understand.mp3", {"I can totally understand.", 1.93f}, {}};
constexpr DialogueLine kAirconMinutes{H,
                                      "It will start working smoothly as before in just minutes.mp3",
                                      {"It will start working smoothly", 2.f},
                                      {"as before in just minutes.", 1.36f}};
constexpr DialogueLine kAirconSoon{H, "Will Fix it soon sir.mp3", {"Will Fix it soon sir.", 1.68f}, {}};
constexpr DialogueLine kAirconHelp{
    C, "It will be your great help.mp3", {"It will be your great help.", 1.64f}, {}};
// The texts add up to 1.5 + 1.29 = 2.79 s, the wait before kAirconFault in both tables.
constexpr DialogueLine kAirconWorks{H,
                                    "You Air conditioner is operating perfectly.mp3",
                                    {"You Air conditioner is ", 1.5f},
                                    {"operating perfectly.", 1.29f}};
constexpr DialogueLine kAirconFault{
    H, "It didnt have any major fault.mp3", {"It didn't have any major fault.", 2.04f}, {}};
constexpr DialogueLine kAirconThanks{C, "Thank you Wrenly.mp3", {"Thank you Wrenly.", 1.42f}, {}};
constexpr DialogueLine kAirconPleasure{H, "Its my pleasure.mp3", {"It's my pleasure.", 1.39f}, {}};

// The longest script in steps. Its arrival part takes 18.64 s up to the Midpoint, the last 1.64 s
// of which are the time of kAirconHelp.
constexpr DialogueStep kAirconSteps[] = {
    {1.f, Say, &kAirconHello},
    {2.57f, Say, &kAirconHappy},
    {2.32f, Say, &kAirconHard},
    {4.14f, Say, &kAirconUnderstand},
    {1.93f, Say, &kAirconMinutes},
    {3.36f, Say, &kAirconSoon},
    {1.68f, Say, &kAirconHelp},
    {1.64f, Midpoint},
    {1.f, FirstClosing, &kAirconWorks},
    {2.79f, Say, &kAirconFault},
    {2.04f, Say, &kAirconThanks},
    {1.42f, Say, &kAirconPleasure},
    {1.39f, End},
};
// Unlike the other levels, a Skip here still plays the last arrival line, kAirconHelp, so the
// Midpoint comes after 1 + 1.64 = 2.64 s instead of 1 s.
constexpr DialogueStep kAirconAfterSkip[] = {
    {1.f, Say, &kAirconHelp},
    {1.64f, Midpoint},
    {1.f, FirstClosing, &kAirconWorks},
    {2.79f, Say, &kAirconFault},
    {2.04f, Say, &kAirconThanks},
    {1.42f, Say, &kAirconPleasure},
    {1.39f, End},
};

// One row per level in level order, the full script first and the one after a Skip second. Both
// have the same type, so swapped entries would compile unnoticed. The spans take their lengths
// from the arrays, so a table can grow without a count being edited.
constexpr DialogueScript kScripts[] = {
    {kFanSteps, kFanAfterSkip},       {kWasherSteps, kWasherAfterSkip}, {kStoveSteps, kStoveAfterSkip},
    {kFridgeSteps, kFridgeAfterSkip}, {kTruckSteps, kTruckAfterSkip},   {kAirconSteps, kAirconAfterSkip},
};

} // namespace

// The result points into a constant table that lives as long as the program: callers may keep it
// and must not delete it.
const DialogueScript* DialogueScriptFor(int level) {
    // Has to come before the lookup, as level 0 would give index -1 and level 7 would give index
    // 6, past the last row. The 6 is not tied to the size of kScripts, so a new row also needs a
    // new limit.
    if (level < 1 || level > 6) return nullptr;
    // Levels count from 1 and rows from 0: level 4, the fridge, reads row 3.
    return &kScripts[level - 1];
}
