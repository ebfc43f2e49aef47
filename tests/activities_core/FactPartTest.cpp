/*
 * Checks three things per fact part: whether its text plays as media when shown, which text
 * belongs to each part, and how long each part is read. Sound files play for either part, while
 * video plays only as a question. Reading time uses the book's separate per-character rate for
 * each part.
 */
#include "activities/core/FactPart.h"

#include <gtest/gtest.h>

#include <string>

#include "activities/core/ReadingTime.h"
#include "model/Book.h"

namespace ovelle {
namespace {

TEST(FactPart, WhatPlaysWhenShown) {
    struct Case {
        const char* text;
        FactPart part;
        bool plays;
    };
    const Case cases[] = {
        {"bark.wav", FactPart::Question, true},
        {"BARK.WAV", FactPart::Answer, true},
        {"clip.avi", FactPart::Question, true},
        {"clip.avi", FactPart::Answer, false},   // an answer plays sounds only
        {"map.bmp", FactPart::Question, false},  // the picture window shows it
        {"map.bmp", FactPart::Answer, false},
        {"Paris", FactPart::Question, false},
        {"", FactPart::Answer, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaysWhenShown(c.text, c.part), c.plays)
            << c.text << (c.part == FactPart::Question ? " as question" : " as answer");
    }
}

TEST(FactPart, EachPartHasItsTextAndItsOwnReadingSpeeds) {
    MPT_Book book;
    book.m_qMsPerChar = 100;
    book.m_qMinMs = 0;
    book.m_aMsPerChar = 10;
    book.m_aMinMs = 0;
    MPT_Fact fact;
    fact.m_question = "12345";
    fact.m_answer = "123";
    EXPECT_EQ(PartText(fact, FactPart::Question), "12345");
    EXPECT_EQ(PartText(fact, FactPart::Answer), "123");
    // The question has 5 characters at 100 ms each, giving 500. The answer has 3 characters at 10
    // ms each, giving 30. Both minimums are 0, so neither raises the result.
    EXPECT_EQ(PartReadingMs(book, fact, FactPart::Question), 500u);
    EXPECT_EQ(PartReadingMs(book, fact, FactPart::Answer), 30u);
    // Both checks agree with the reading time plus 500 ms, held in a 64-bit result.
    EXPECT_EQ(ShownMs(500), 1000);
    // A reading time near the top of 32 bits is waited in full, not wrapped round.
    EXPECT_EQ(ShownMs(0xFFFFFFFFu), 0xFFFFFFFFll + 500);
}

}  // namespace
}  // namespace ovelle
