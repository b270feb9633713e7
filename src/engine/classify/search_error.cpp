/*
 * Turns an exception from a rule's search into a front-end message, its id chosen by where the
 * search failed and whether it gave up.
 */
#include "engine/classify/search_error.h"

#include "engine/classify/search_too_complex.h"

namespace zunvelo::engine {

SearchError searchErrorFor(ElementKind kind, SearchPlace where, std::size_t place,
                           const std::exception& error) {
    // Tests the thrown object's own type, so splitSentences can catch std::runtime_error by
    // reference and still be told apart here.
    const bool tooComplex = dynamic_cast<const SearchTooComplex*>(&error) != nullptr;
    const bool atLine = where == SearchPlace::Line;
    platform::MessageId id = atLine ? platform::MessageId::PatternFailedAtLine
                                    : platform::MessageId::PatternFailedAtElement;
    // A sentence search that runs out of steps ends as PatternTooComplexAtElement with an empty
    // detail.
    if (tooComplex)
        id = atLine ? platform::MessageId::PatternTooComplexAtLine
                    : platform::MessageId::PatternTooComplexAtElement;
    return SearchError{kind,
                       {.id = id,
                        .kind = std::string(kindInfo(kind).name),
                        .place = place,
                        // "too complex" is said in the front end's own words
                        .detail = tooComplex ? std::string() : error.what()}};
}

}  // namespace zunvelo::engine
