#pragma once

#include "engine/json/JsonRecord.h"
#include "game/data/GameEnumerations.h"

#include <string>
#include <vector>

namespace pq
{
// One true-or-false statement about a flag, already in the player's language.
struct QuestionDO
{
    std::string data;
    bool isCorrect = false;
    PQ_RECORD(data, isCorrect)

    const std::string& Data() const { return data; }
    bool IsCorrect() const { return isCorrect; }
};

// The statements about one flag, read whole from "FlagsQuestionData/" plus the flag's name.
struct QuestionsDO
{
    FLAG_TYPE flag = FLAG_TYPE::Abkhazia;
    std::vector<QuestionDO> questions;
    PQ_RECORD(flag, questions)

    FLAG_TYPE Flag() const { return flag; }
    const std::vector<QuestionDO>& Questions() const { return questions; }
};
}
