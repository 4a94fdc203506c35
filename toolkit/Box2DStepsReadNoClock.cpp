// Box2D times every phase of every world step for its profile (`b2World::GetProfile`), reading the
// wall clock some twenty times a step. Nothing here reads that profile, the game's time is the
// stand-in's virtual clock, and in the fridge's back panel those readings were a large share of
// a whole play's wall time. So the timer's three members are defined here again, reading no clock
// and giving zero.
//
// This relies on how the shared Box2D library is linked: it calls its own b2Timer members through
// its symbol table (they are exported, not bound inside the library), so the definitions of the
// program, which come first in the lookup order, take their place in the library's calls too. A
// static Box2D, or one built with its symbols bound inside (-Bsymbolic, protected visibility), would
// give a duplicate definition at link time or keep its own clock; the toolkit's shape test checks
// that a step's profile reads zero. In a static build of the game nothing of ours refers to this
// file, so game.cmake has every program that links the game take it (--undefined).
#include <box2d/b2_timer.h>

b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const {
    return 0.f;
}
