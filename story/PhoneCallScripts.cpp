/*
 * Holds the six phone calls as constant tables and picks one by level number. Each table starts
 * with the same two greeting lines, put there by a macro, and goes on with the lines of that
 * customer. Times are relative at two levels: a part counts from the part before it, and a line's
 * `next` counts from that line's own start. None of these numbers is computed from another, so a
 * changed text time has to be carried by hand into the following part's `after` and the line's
 * `next`.
 */
#include "story/PhoneCallScripts.hpp"

namespace {

// These names must stay above the call tables, because the greeting macro also uses them: its text
// is pasted into every table and looked up there. The greeting is a macro since it has to supply
// two array elements at once, which a single constant could not do.
constexpr Speaker C = Speaker::Customer;
// The speaker is stated on each line and does not simply alternate. In the fan call the customer
// has three lines in a row after the greeting, so code that plays a call has to read `who` every
// time.
constexpr Speaker H = Speaker::Hero;

// Every call opens the same way.
#define WRENLY_GREETING                                                                                      \
    PhoneLine{C, "Hello_1.mp3", {{{0, "Hello!", 0.85f}}}, 0.85f}, PhoneLine {                                \
        H, "Hello Wrenly repair shop How can I help you_.mp3",                                               \
            {{{0, "Hello! Wrenly repair shop.", 2.f}, {2.f, "How can I help you?", 1.64f}}}, 3.64f           \
    }

// Ceiling fan, customer "Alex".
constexpr PhoneLine kLevel1[] = {
    WRENLY_GREETING,
    {C,
     "There is a fan in my room and its not working properlyCan you Fix it_.mp3",
     {{{0, "There is a fan in my room and it's not", 2.f}, {2.f, "working properly.Can you Fix it?", 2.14f}}},
     4.14f},
    {C,
     "Its really hard without fan.mp3",
     {{{0, "It's really hard without fan, especially", 2.3f},
       {2.3f, "in this season, It was operating really", 2.f},
       {2.f, "smoothly till yesterday, but today morning", 2.5f, 10.f},
       {2.5f, "when I was in this room it started", 2.5f, 5.f},
       {2.5f, "making noises and suddenly stopped working.", 2.53f, 13.f}}},
     11.83f},
    {C,
     "I have no clue whats wrong with this fan ,Can you repair it_.mp3",
     {{{0, "I have no clue what's wrong with this fan.", 2.5f, 5.f}, {2.5f, "Can you repair it?", 0.82f}}},
     3.32f},
    {H, "Yeah sure,its my job.mp3", {{{0, "Yeah sure,it's my job.", 2.f}}}, 2.f},
    {H, "Can I get your house address_.mp3", {{{0, "Can I get your house address?", 1.75f}}}, 1.75f},
    {C, "Will text you Wrenly, dont worry.mp3", {{{0, "Will text you Wrenly, don't worry.", 2.f}}}, 2.f},
    {H, "Alright then,will be their soon.mp3", {{{0, "Alright then,will be their soon.", 1.75f}}}, 1.75f},
    {C, "Okay.mp3", {{{0, "Okay.", 0.5f}}}, 0.5f},
};

// Washing machine, customer "Girl".
constexpr PhoneLine kLevel2[] = {
    WRENLY_GREETING,
    {C,
     "There is some problem in my washing machine ,its isnt operating.mp3",
     {{{0, "There is some problem in my", 1.6f},
       {1.6f, "washing machine, it's isn\u2019t operating.", 2.73f}}},
     4.33f},
    {H, "Ohh I see.mp3", {{{0, "Ohh I see.", 1.61f}}}, 1.61f},
    {C,
     "I usually wash my clothes everyday in this machine.mp3",
     {{{0, "I usually wash my clothes everyday", 2.3f},
       {2.f, "in this machine, It never had", 2.f},
       {2.f, "any problem till now but all of sudden", 3.f},
       {3.f, "it stopped working while", 2.f},
       {2.f, "I was using it today.", 1.16f}}},
     10.46f},
    {C, "Can you come down and fix it_.mp3", {{{0, "Can you come down and fix it?", 1.93f}}}, 1.93f},
    {H,
     "Dont worry,I will be there in no time.mp3",
     {{{0, "Don't worry,I will be there in no time.", 2.32f}}},
     2.32f},
    {H, "Can I note down your address_.mp3", {{{0, "Can I note down your address?", 1.93f}}}, 1.93f},
    {C, "Will message you dont worry.mp3", {{{0, "Will message you don't worry.", 1.75f}}}, 1.75f},
    {C, "Okay see you then.mp3", {{{0, "Okay see you then.", 1.42f}}}, 1.42f},
};

// Gas stove, customer "Girl".
constexpr PhoneLine kLevel3[] = {
    WRENLY_GREETING,
    {C,
     "Stove plays an important role in my kitchen.mp3",
     {{{0, "Stove plays an important role in my kitchen,", 2.5f},
       {2.5f, "i was preparing lunch for my family and", 2.3f},
       {2.3f, "I kept the vessel on the stove.", 2.15f},
       {2.15f, "It all of sudden stopped working.", 2.2f}}},
     9.15f},
    {H, "We can fix that too maam.mp3", {{{0, "We can fix that too ma'am.", 1.86f}}}, 1.86f},
    {C, "Can you come as soon as possible_.mp3", {{{0, "Can you come as soon as possible?", 2.22f}}}, 2.22f},
    {H,
     "Yeah sure will be there in no time.mp3",
     {{{0, "Yeah sure will be there in no time.", 2.46f}}},
     2.46f},
    {H,
     "Sure I would love to help you with it,but.mp3",
     {{{0, "Sure I would love to help you with it,", 2.5f},
       {2.f, "but can I get your residential address?", 2.f}}},
     4.5f},
    {C,
     "Dont worry Wrenly will send you on the same number.mp3",
     {{{0, "Don't worry Wrenly will send you", 2.f}, {2.f, "on the same number.", 1.54f}}},
     3.54f},
    {H, "Thank you so much.mp3", {{{0, "Thank you so much.", 1.75f}}}, 1.75f},
};

// Fridge, customer "Boy_2".
constexpr PhoneLine kLevel4[] = {
    WRENLY_GREETING,
    {C,
     "Hi Jack here, there is  some problem with my refrigerator.mp3",
     {{{0, "Hi Jack here, there is some problem", 2.f}, {2.f, "with my refrigerator.", 1.93f}}},
     3.93f},
    {H, "Can you elaborate a bit_.mp3", {{{0, "Can you elaborate a bit?", 1.93f}}}, 1.93f},
    {C,
     "My friend loves to make ice-creams and we.mp3",
     {{{0, "My friend loves to make ice-creams and ", 2.5f, 10.f},
       {2.5f, "we had a small house party at my place.", 2.5f},
       {2.5f, "It hardly takes few minutes to set into", 2.5f},
       {2.5f, "freezer but there is some problem", 2.f},
       {2.f, "in cooling I guess.", 1.18f}}},
     10.68f},
    {C,
     "Can you come down and fix it as soon as possible_.mp3",
     {{{0, "Can you come down and", 1.39f}, {1.39f, "fix it as soon as possible?", 1.5f}}},
     2.89f},
    {H,
     "Okay I will be there, but can I get your address.mp3",
     {{{0, "Okay I will be there, but", 2.f}, {2.f, "can I get your address?", 1.33f}}},
     3.22f},
    {C, "Dont worry will text you.mp3", {{{0, "Don't worry will text you.", 1.93f}}}, 1.93f},
    {C, "Okay see you then.mp3", {{{0, "Okay see you then.", 1.42f}}}, 1.42f},
};

// Fire truck, customer "Boy_2".
constexpr PhoneLine kLevel5[] = {
    WRENLY_GREETING,
    {C,
     "I have a fire truck and it was out.mp3",
     {{{0, "I have a fire truck and it was out,", 2.f},
       {2.f, "for extinguishing fire, but all of sudden,", 2.f},
       {2.f, "it had some problem with it and", 2.04f},
       {2.04f, "stopped working. Can you fix it?", 2.f}}},
     8.04f},
    {H,
     "Problem in fire truckDont worry we fix that too.mp3",
     {{{0, "Problem in fire truck,", 1.5f}, {1.5f, "Don't worry we fix that too.", 1.82f}}},
     3.32f},
    {C,
     "Thats sounds good,Can you come down as soon as possible_.mp3",
     {{{0, "That's sounds good,", 1.07f}, {1.07f, "Can you come down as soon as possible?", 2.f}}},
     3.07f},
    {H,
     "Yes sir , will be there at your service .mp3",
     {{{0, "Yes sir, will be there at your service.", 2.57f}}},
     2.57f},
    {H, "Can I get the exact location_.mp3", {{{0, "Can I get the exact location?", 1.89f}}}, 1.89f},
    {C, "Definitely,will send you.mp3", {{{0, "Definitely,will send you.", 2.04f}}}, 2.04f},
    {C, "Good-Bye.mp3", {{{0, "Good-Bye.", 0.82f}}}, 0.82f},
    {H, "See you.mp3", {{{0, "See you.", 0.75f}}}, 0.75f},
};

// Air conditioner, customer "Alex".
constexpr PhoneLine kLevel6[] = {
    WRENLY_GREETING,
    {C, "Do you repair air conditioners_.mp3", {{{0, "Do you repair air conditioners?", 1.96f}}}, 1.96f},
    {H, "Yes sir we do.mp3", {{{0, "Yes sir we do.", 1.5f}}}, 1.5f},
    {C,
     "Air conditioner of my bed room has some problem.mp3",
     {{{0, "Air conditioner of my bed room has", 2.f},
       {2.f, "some problem. Till yesterday it was", 2.f},
       {2.f, "working properly and suddenly some", 2.f},
       {2.f, "weird noises started coming out of it ", 2.f},
       {2.f, "and all of sudden it stopped working.", 2.f},
       {2.f, "When can you come down?", 1.5f}}},
     11.47f},
    {H,
     "I would try to reach as early as possible but can I know the exact location_.mp3",
     {{{0, "I would try to reach as early as possible", 2.27f},
       {2.27f, "but can I know the exact location?", 2.2f}}},
     4.47f},
    {C, "Yeah sure, will send you.mp3", {{{0, "Yeah sure, will send you.", 2.08f}}}, 2.08f},
    {H,
     "Alright George, I will be at your service soon.mp3",
     {{{0, "Alright George, I will be at your service soon.", 2.46f}}},
     2.46f},
};

#undef WRENLY_GREETING

} // namespace

// Returns a view and copies no lines. That is sound because the tables are constants at namespace
// scope and last as long as the program, so the span can be kept. The span also carries the number
// of lines, which differs by level: 10, 10, 9, 9, 10 and 8, each with the two greeting lines
// counted.
std::span<const PhoneLine> PhoneScript(int level) {
    // The tables have different lengths and are thus different array types, which is why each one
    // has its own return; the conversion to a span hides the difference from the caller.
    switch (level) {
    case 1:
        // Shows the timing rule well: the parts of the second line after the greeting start at 0,
        // 2.3, 4.3, 6.8 and 9.3 s, the last one shows for 2.53 s, and `next` is 11.83 s. Three of
        // those parts also have a dy, of 10, 5 and 13.
        return kLevel1;
    case 2:
        // One text here holds a curly apostrophe, written as an escape, so the string has a
        // character outside ASCII and the bubble's font needs a glyph for it.
        return kLevel2;
    case 3:
        // The stove story has four parts of 2.5, 2.3, 2.15 and 2.2 s, and its `next` is their sum,
        // 9.15 s.
        return kLevel3;
    case 4:
        return kLevel4;
    case 5:
        // The last line has a `next` as well, 0.75 s, equal to the time of its text, although no
        // line follows it.
        return kLevel5;
    case 6:
        // One line of this call fills all six part slots, so no empty part marks its end.
        // partCount() then stops at kMaxBubbleParts; a loop that looked only for a missing text
        // would read past the array. A seventh part would not compile unless that limit is raised.
        return kLevel6;
    default:
        // An unknown level gives a span of size 0, so a loop over it does nothing. Callers that
        // want the first line have to check for empty before they take it.
        return {};
    }
}
