// The reward panel that ends every job: its praise table and the high-five target. The panel itself
// is opened by the dialogue layer (Wrenly_ClassStoryView::DoneView) and lives inside it.
#pragma once

#include "kiln/geometry.hpp"

// The praise played when the panel opens: a random draw modulo kRewardPraiseOutcomes picks the file.
constexpr unsigned kRewardPraiseOutcomes = 12;
// The file for a draw (taken modulo the outcomes), or nullptr for the silent outcome 9.
const char* RewardPraiseFile(unsigned draw);

// The raised hand, in the dialogue layer's space: lower-left corner at (271 POSX, 257 POSY), 202 x 223
// (the size is not scaled).
kiln::Rect HighFiveTarget();
constexpr float kHighFiveTouchRadius = 5.f;
// A touch hits when the circle of kHighFiveTouchRadius around it meets the target.
bool HighFiveHit(kiln::Vec2 touchInLayer);

inline constexpr const char* kRewardBackground = "PopUp_Bg.png";
inline constexpr const char* kRewardBurst = "PhaseCompleteParticle.plist";
inline constexpr const char* kRewardBurstSound = "View Complate Particle.mp3";
inline constexpr const char* kHighFiveClap = "hi-five clap.mp3";
inline constexpr const char* kHighFiveHappy = "Happy.mp3";
inline constexpr int kRewardBurstTag = 1001;
