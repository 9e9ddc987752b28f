#pragma once

namespace rediv {

// What a learned reference cut says about its editing; the sound side of the
// study adds its own routines and fields here.
namespace CutGrammar {

// The measured camera-move habits of a reference cut.
struct Summary {
    double pushShare = 0; // share of shots with a push-in
    double pullShare = 0; // share of shots with a pull-out
    double pushTotal = 0; // measured push amount; 0 when not measured
    double pullTotal = 0; // measured pull amount; 0 when not measured

    friend bool operator==(const Summary&, const Summary&) = default;
};

} // namespace CutGrammar
} // namespace rediv
