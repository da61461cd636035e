/*
 * Builds the worksheet's explanatory prose by joining two fixed stretches of text around
 * MethodReference, so that the citation keeps the one wording the header gives it.
 * Method_description does the joining and returns a list that holds a single paragraph;
 * Method_description_text calls it and flattens the list into one string. Nothing is cached or
 * shared: both build new strings from compile-time constants at each call, so they can be called
 * in any order.
 */
#include "outcome/method_description.hpp"

#include <utility>

namespace norav {

namespace {

// The paragraph's words before and after the reference.
constexpr std::string_view BeforeReference =
    "This program is a companion to the manual of the NORAV battery of memory and "
    "information-processing tests. It helps you interpret the results of a person who "
    "has been retested, on the assumption that Form 1 of the battery was given at the "
    "first testing and Form 2 at the retest. You enter the raw scores obtained at test "
    "and at retest; for each measure the program then predicts the retest score from the "
    "test score, using regression equations that were built on the standardisation "
    "sample of the battery. The difference between the retest score actually obtained "
    "and the retest score predicted is standardised and expressed as a T score, that is "
    "on a scale with a mean of 50 and a standard deviation of 10; in the literature this "
    "figure is known as a T score for change. A T score of 50 means that the person's "
    "retest score is exactly what the equation expected given the test score. A T score "
    "of 40 lies one standard deviation below that expectation: only about 16% of the "
    "general adult population would be expected to show a larger decline than this. A T "
    "score of 60 lies one standard deviation above the expectation, so that about 84% of "
    "the population would be expected to show a lesser gain. Because the regression "
    "equations were estimated from a sample of limited size rather than from the whole "
    "population, every T score carries some uncertainty; the program expresses it as 95% "
    "confidence limits on the T score. For example, a T score of 40 reported with limits "
    "of 38 to 42 means that we can be 95% confident that the person's true T score for "
    "change lies between 38 and 42. Next to the T score the program gives the percentage "
    "of the population expected to obtain a lower T score than the person did; this is "
    "essentially a percentile rank, and it is reported with its own 95% confidence "
    "limits. The statistics rest on ";
// The join adds no characters of its own, so the spacing at the seams belongs to the pieces: the
// text before ends in "rest on " with its blank, and this one opens with the semicolon that
// follows the reference. The command names are written out here rather than taken from
// ComputeCaption and NewCaseCaption, so a changed caption must be changed in this text by hand.
constexpr std::string_view AfterReference =
    "; regression-based methods have important advantages over the reliable change "
    "indices that are often used for the same purpose, because they allow for regression "
    "to the mean and for practice effects and do not assume that the test and retest "
    "scores have equal variances. Not every measure of the battery is covered: only core "
    "measures whose scores could be normalised are included, since the method requires "
    "scores that are close to normally distributed. If you do not have a score for one "
    "of the measures, or do not wish to analyse it, simply leave its test and retest "
    "fields blank; the measure will be listed as missing in the output and the other "
    "measures are analysed as usual. Scores are typed as numbers, and each field accepts "
    "at most six characters. When you press Compute, the results are shown in a results "
    "viewer, where they can be read on screen, saved to a text file or printed with the "
    "print menu of the viewer (either the whole text or only the part you select). Each "
    "further computation for the same person adds its results below the earlier ones. The "
    "User's Notes field can be used to record identifying information, such as a case "
    "number, the dates of testing or the name of the examiner; whatever you type there is "
    "reproduced at the head of the output, so that every printed or saved report can be "
    "matched to the person it describes. Save or print the report before you go on. To "
    "begin the next person, return to the worksheet from the viewer and press New Case: it "
    "empties every test and retest score, the notes and the results, so that nothing of "
    "one person reaches the report of the next. Clear Data empties only the test scores "
    "and the notes and keeps the retest scores, so it is not the way to begin another "
    "person.";
}  // namespace

std::vector<std::string> Method_description() {
    std::string paragraph;
    // The sum is the exact final length, so the three appends below need no reallocation. A
    // further piece should be counted here too, though the text would come out right without it.
    paragraph.reserve(BeforeReference.size() + MethodReference.size() + AfterReference.size());
    paragraph.append(BeforeReference).append(MethodReference).append(AfterReference);
    return {std::move(paragraph)};
}

std::string Method_description_text() {
    std::string text;
    // The range-for keeps the returned temporary vector alive until the loop ends, so the
    // reference to its element stays valid.
    for (const std::string& paragraph : Method_description()) {
        // The separator goes before a paragraph once text holds something, so the result neither
        // starts nor ends with a blank line. With one paragraph the result is that paragraph
        // unchanged.
        if (!text.empty()) text += "\n\n";
        text += paragraph;
    }
    return text;
}

}  // namespace norav
