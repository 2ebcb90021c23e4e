#pragma once
// The answers a fake plug-in sends back some frames after a call: each frame the due ones
// (framesLeft 0) leave the queue in order and the others count down.
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace engine::fakes {

// A native message to send back: the receiver's method, its text and the frames still to wait.
struct DueAnswer {
    std::string method;
    std::string text;
    int framesLeft = 0;
};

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
