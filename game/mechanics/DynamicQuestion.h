#pragma once

#include "game/data/QuestionsDO.h"
#include "game/stage/Dynamic.h"

namespace pq
{
class Button;

// The true-or-false mechanic: each flag shows in its true colours with its name, and the
// palette states one statement about it, drawn from the flag's question file (in the player's
// language when the file exists), with a true and a false button. Whether the statement is true
// is fixed when it is set up. It plays no sound, earns no colour point, completes no flag for the
// collection and offers no continue; boosters only spend.
class DynamicQuestion : public Dynamic
{
public:
    QuestionsDO questionData;
    // The index in `questionData` of the statement on screen.
    size_t randomIndex = 0;

    void OnStart() override;
    void PrepareGame() override;
    void CreateNextFlag() override;

    // Reads the current flag's statements and draws one into the current palette; false (logged)
    // when the flag has none.
    bool SetupPalette();
    void OnTrueButtonClick(Palette* palette, Node* button, bool isCorrect);
    void OnFalseButtonClick(Palette* palette, Node* button, bool isCorrect);
    void ErrorsConditionBehavior(Node& button);
    void NoneConditionBehavior();

    // The text resource of a flag's statements in a language, and the one without a language.
    static std::string QuestionPath(std::string_view languageId, FLAG_TYPE flag);
    static std::string QuestionPath(FLAG_TYPE flag);

private:
    void Answer(Palette* palette, Node* button, bool right);
    // The next flag that can be asked, or the end of the run after the last one.
    bool BuildNextQuestion();
    void EndRun();
};
}
