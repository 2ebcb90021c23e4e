#pragma once
// The answers a fake plug-in sends back some frames after a call: each frame the due ones
// (framesLeft 0) leave the queue in order and the others count down.
#include <deque>
#include <utility>
#include <vector>

namespace engine::fakes {

template <class Answer>
std::vector<Answer> TakeDueAnswers(std::deque<Answer>& answers) {
    std::vector<Answer> due;
    std::deque<Answer> waiting;
    for (auto& a : answers) {
        if (a.framesLeft <= 0) {
            due.push_back(std::move(a));
        } else {
            --a.framesLeft;
            waiting.push_back(std::move(a));
        }
    }
    answers.swap(waiting);
    return due;
}

}  // namespace engine::fakes
