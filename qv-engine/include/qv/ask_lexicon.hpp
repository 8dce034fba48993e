// The question reader's English: named tables of words and phrases, kept in data (lexicon.json), checked when the
// program is built and loaded once. The code names each table here and nowhere else, with its shape, so the
// loader can check that the data holds exactly the tables the code asks for:
//   words    a list of words or phrases ("no", "not", "rather than");
//   groups   lists of words that say one thing ("times", "product", "multiplied");
//   pairs    each word or phrase with the word it stands for ("cosine": "cos");
//   numbers  each word with a number ("twelve": 12);
//   keyed    each key with a list of words ("beta": "proportion", "rate", "share").
// Every word is lower-case, as the reader compares the question's lower-cased words with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qv/word_hash.hpp"

namespace qv {

namespace json {
// A forward declaration is enough here because this header names json::Value only as a reference
// parameter of Lexicon::fill, which needs neither its size nor its members. Readers that only look
// words up are thus spared the JSON header. A source that opens a value, as the body of fill must,
// has to include qv/json.hpp itself, since nothing here brings it in.
class Value;
}

// The enumerators are spelled exactly as the second column of QV_LEXICON_TABLES, so an expansion
// of that list can paste a shape straight into LexShape::Words and the like; renaming one means
// changing the list as well. The shape decides which containers of a LexTable carry its data:
// Words uses words_, Groups uses groups_, Pairs uses pairs_, Numbers sets numbers_ beside words_,
// and Keyed sets groups_ beside words_. Words comes first and so has the value 0, which is also
// the shape a fresh LexTable starts with.
enum class LexShape : std::uint8_t { Words, Groups, Pairs, Numbers, Keyed };

// X(table name, shape). Keep the names in alphabetical order.
#define QV_LEXICON_TABLES(X)                \
  X(above_words, Words)                     \
  X(absence_words, Words)                   \
  X(acting_loss_meaning, Words)             \
  X(acting_persons, Words)                  \
  X(action_name_bounds, Words)              \
  X(adding_words, Words)                    \
  X(adjacent_count_connectors, Words)       \
  X(aggregate_words, Words)                 \
  X(ahead_question_verbs, Words)            \
  X(all_but_phrases, Words)                 \
  X(all_of_several, Words)                  \
  X(all_words, Words)                       \
  X(alternative_joiners, Words)             \
  X(amount_words, Words)                    \
  X(any_occasion_words, Words)              \
  X(any_one_determiners, Words)             \
  X(apostrophes_left_out, Pairs)            \
  X(approximation_words, Words)             \
  X(articles, Words)                        \
  X(aside_openers, Words)                   \
  X(asked_of_links, Words)                  \
  X(auxiliaries, Words)                     \
  X(averaged_over_links, Words)             \
  X(averaging_words, Words)                 \
  X(axis_links, Words)                      \
  X(back_references, Words)                 \
  X(bar_means, Words)                       \
  X(bare_quantity_kinds, Words)             \
  X(base_column_meaning, Words)             \
  X(bayes_factor_symbols, Words)            \
  X(being_infinitives, Words)               \
  X(being_verbs, Words)                     \
  X(belief_adjectives, Words)               \
  X(below_words, Words)                     \
  X(beneficial_outcomes, Words)             \
  X(better_choice_marks, Words)             \
  X(better_end_words, Words)                \
  X(better_when_high, Words)                \
  X(better_when_low, Words)                 \
  X(binomial_names, Words)                  \
  X(bound_names, Words)                     \
  X(bound_subject_links, Words)             \
  X(bound_words, Pairs)                     \
  X(british_endings, Pairs)                 \
  X(capital_number_multipliers, Numbers)    \
  X(category_count_meaning, Words)          \
  X(central_share_words, Words)             \
  X(centre_links, Words)                    \
  X(certainty_adjectives, Words)            \
  X(certainty_clause_links, Words)          \
  X(chance_adjectives, Words)               \
  X(chance_compounds, Words)                \
  X(chance_fillers, Words)                  \
  X(chance_links, Words)                    \
  X(chance_meanings, Words)                 \
  X(chance_nouns, Words)                    \
  X(chance_openers, Words)                  \
  X(choice_result_names, Words)             \
  X(choices_in_full, Pairs)                 \
  X(clause_joins, Words)                    \
  X(clause_openers, Words)                  \
  X(clause_subject_words, Words)            \
  X(clause_verbs, Words)                    \
  X(coefficient_meaning, Words)             \
  X(column_nouns, Words)                    \
  X(comparatives, Words)                    \
  X(compared_values_in_words, Pairs)        \
  X(comparing_abbreviations, Words)         \
  X(comparing_words, Words)                 \
  X(comparatives_before_than, Words)        \
  X(comparison_links, Words)                \
  X(complement_nouns, Words)                \
  X(complement_words, Words)                \
  X(condition_denials, Words)               \
  X(condition_denials_after_verb, Words)    \
  X(condition_nouns, Words)                 \
  X(condition_rate_phrases, Words)          \
  X(condition_result_words, Words)          \
  X(condition_states, Words)                \
  X(condition_words, Words)                 \
  X(conditional_moment_calls, Pairs)        \
  X(conjunctions, Words)                    \
  X(constant_meaning, Words)                \
  X(contrast_links, Words)                  \
  X(contrasted_determiners, Words)          \
  X(conversion_links, Words)                \
  X(correlation_letters, Words)             \
  X(correlation_nouns, Words)               \
  X(correlation_stems, Words)               \
  X(count_bound_shifts, Pairs)              \
  X(cost_verbs, Words)                      \
  X(count_bounds, Pairs)                    \
  X(count_connectors, Words)                \
  X(count_fillers, Words)                   \
  X(count_letters, Pairs)                   \
  X(count_meaning, Words)                   \
  X(count_nouns, Words)                     \
  X(counting_one_before, Words)             \
  X(course_endings, Words)                  \
  X(course_verbs, Words)                    \
  X(currency_signs, Words)                  \
  X(current_state_adverbs, Words)          \
  X(deciding_persons, Words)                \
  X(default_marks, Words)                   \
  X(default_uncertainty_kinds, Pairs)       \
  X(definition_fillers, Words)              \
  X(degree_words, Words)                    \
  X(denying_words, Words)                   \
  X(difference_nouns, Words)                \
  X(disease_names, Words)                   \
  X(distance_words, Words)                  \
  X(distribution_call_names, Words)         \
  X(distribution_kind_nouns, Words)         \
  X(distribution_names, Pairs)              \
  X(distribution_subjects, Keyed)           \
  X(dividing_or_multiplying_verbs, Words)   \
  X(dividing_words, Words)                  \
  X(division_words, Words)                  \
  X(duration_links, Words)                  \
  X(duration_meaning, Words)                \
  X(duration_nouns, Words)                  \
  X(each_item_phrases, Words)               \
  X(each_item_prepositions, Words)          \
  X(each_item_words_before, Words)          \
  X(each_side_phrases, Words)               \
  X(each_words, Words)                      \
  X(earlier_state_words, Words)             \
  X(equal_tailed_mentions, Words)           \
  X(equal_tailed_words, Pairs)              \
  X(equality_verbs, Words)                  \
  X(equality_words, Words)                  \
  X(even_chance_phrases, Words)             \
  X(even_odds_meaning, Words)               \
  X(even_odds_phrases, Words)               \
  X(even_split_phrases, Words)              \
  X(event_auxiliaries, Words)               \
  X(event_falsity_words, Words)             \
  X(event_introducers, Words)               \
  X(event_negations, Words)                 \
  X(event_truth_verbs, Words)               \
  X(event_truth_words, Words)               \
  X(every_group_words, Words)               \
  X(every_item_words, Words)                \
  X(every_one_openers, Words)               \
  X(every_one_phrases, Words)               \
  X(every_result_phrases, Words)            \
  X(every_state_phrases, Words)             \
  X(exceeding_synonyms, Pairs)              \
  X(expectation_words, Words)               \
  X(exponent_meaning, Words)                \
  X(exponent_meanings, Words)               \
  X(exponent_nouns, Words)                  \
  X(exposure_fillers, Words)                \
  X(exposure_links, Words)                  \
  X(expressing_words, Words)                \
  X(factor_phrases, Words)                  \
  X(failure_nouns, Words)                   \
  X(failure_words, Words)                   \
  X(fairness_words, Words)                  \
  X(false_result_words, Words)              \
  X(false_verdicts, Words)                  \
  X(family_words, Words)                    \
  X(favour_factor_nouns, Words)             \
  X(favour_fillers, Words)                  \
  X(favour_stems, Words)                    \
  X(favour_verb_forms, Words)               \
  X(favour_verbs, Words)                    \
  X(finding_verbs, Words)                   \
  X(flat_prior_words, Words)                \
  X(formula_sign_kinds, Pairs)              \
  X(fraction_words, Numbers)                \
  X(function_changers, Words)               \
  X(functions_made_other, Words)            \
  X(further_words, Words)                   \
  X(future_auxiliaries, Words)             \
  X(future_count_meaning, Words)            \
  X(future_words, Words)                    \
  X(gain_nouns, Words)                      \
  X(gain_verbs, Words)                      \
  X(generic_nouns, Words)                   \
  X(given_openers, Words)                   \
  X(giving_verbs, Words)                    \
  X(greek_letter_names, Words)              \
  X(group_clause_openers, Words)           \
  X(group_clause_subjects, Words)           \
  X(group_comparing_words, Words)           \
  X(group_contrasts, Pairs)                 \
  X(group_links, Words)                     \
  X(group_nouns, Words)                     \
  X(group_openers, Words)                   \
  X(group_phrase_ends, Words)               \
  X(group_prepositions, Words)              \
  X(group_stand_ins, Words)                 \
  X(half_share_phrases, Words)              \
  X(half_width_meaning, Words)              \
  X(half_width_meanings, Words)             \
  X(half_words, Words)                      \
  X(harmful_outcomes, Words)                \
  X(having_fillers, Words)                  \
  X(having_verbs, Words)                    \
  X(having_words, Words)                    \
  X(head_value_verbs, Words)                \
  X(heads_of_many_kinds, Words)             \
  X(high_extremes, Words)                   \
  X(highest_density_names, Words)           \
  X(highest_density_phrases, Words)         \
  X(highest_density_words, Words)           \
  X(holding_verbs, Words)                   \
  X(horizon_words, Words)                   \
  X(hypothesis_comparisons, Words)          \
  X(hypothesis_describers, Words)           \
  X(hypothesis_links, Words)                \
  X(hypothesis_names, Pairs)                \
  X(hypothesis_nouns, Words)                \
  X(hypothesis_openers, Pairs)              \
  X(hypothesis_stating_verbs, Words)        \
  X(indefinite_articles, Words)             \
  X(independence_words, Words)              \
  X(information_units, Words)               \
  X(input_nouns, Words)                     \
  X(input_values_meaning, Words)            \
  X(interaction_coefficient_meaning, Words) \
  X(interval_end_degrees, Pairs)            \
  X(interval_end_sides, Pairs)              \
  X(interval_nouns, Words)                  \
  X(interval_words, Words)                  \
  X(item_index_letters, Words)              \
  X(item_links, Words)                      \
  X(item_range_joiners, Words)              \
  X(joining_words, Words)                   \
  X(known_already_words, Words)             \
  X(known_value_words, Words)               \
  X(knowing_verbs, Words)                   \
  X(label_links, Words)                     \
  X(label_nouns, Words)                     \
  X(labels_in_full, Pairs)                  \
  X(later_state_words, Words)               \
  X(later_time_words, Words)                \
  X(leading_comparisons, Words)             \
  X(leading_fillers, Words)                 \
  X(leaving_verbs, Words)                   \
  X(level_words, Words)                     \
  X(likelihood_meanings, Words)             \
  X(likely_of_another_kind, Words)          \
  X(linking_verbs, Words)                   \
  X(list_joiners, Words)                    \
  X(list_label_joins, Words)                \
  X(list_trailing_words, Words)             \
  X(log_names, Pairs)                       \
  X(logarithm_adjectives, Words)            \
  X(logarithm_nouns, Words)                 \
  X(logarithm_words, Words)                 \
  X(lognormal_names, Words)                 \
  X(lone_scale_openers, Words)              \
  X(looking_verbs, Words)                   \
  X(loss_nouns, Words)                      \
  X(loss_of_a_choice_words, Words)          \
  X(loss_phrases_after_amounts, Words)     \
  X(loss_table_meaning, Words)              \
  X(loss_table_nouns, Words)                \
  X(loss_verbs, Words)                      \
  X(low_extremes, Words)                    \
  X(magnitude_nouns, Words)                 \
  X(map_matrix_meaning, Words)              \
  X(mean_adverbials, Words)                 \
  X(mean_names_in_words, Words)             \
  X(mean_nouns, Words)                      \
  X(measure_adjectives, Pairs)              \
  X(measured_quantity_words, Words)         \
  X(measurement_meaning, Words)             \
  X(merit_comparisons, Words)               \
  X(minor_money_units, Numbers)             \
  X(money_multipliers, Numbers)             \
  X(month_names, Words)                     \
  X(more_data_words, Words)                 \
  X(multiple_words, Words)                  \
  X(multiplying_words, Words)               \
  X(name_synonyms, Pairs)                   \
  X(named_beta_priors, Numbers)             \
  X(naming_fillers, Words)                  \
  X(naming_prepositions, Words)             \
  X(negated_bounds, Pairs)                  \
  X(negating_prefixes, Words)               \
  X(negation_endings, Words)                \
  X(negation_words, Words)                  \
  X(negative_verdict_words, Words)          \
  X(new_observation_words, Words)           \
  X(none_after_phrases, Words)              \
  X(none_failed_links, Words)               \
  X(none_of_openers, Words)                 \
  X(normal_call_names, Words)               \
  X(normal_parameter_words, Words)          \
  X(normal_statements, Words)               \
  X(normal_words, Words)                    \
  X(not_acting_loss_meaning, Words)         \
  X(not_knowing_words, Words)               \
  X(nothing_believed_words, Words)         \
  X(nothing_words, Words)                   \
  X(now_words, Words)                       \
  X(noun_markers, Words)                    \
  X(noun_stand_ins, Words)                  \
  X(null_cues, Words)                       \
  X(null_effect_nouns, Words)               \
  X(number_like_words, Words)               \
  X(number_multipliers, Numbers)            \
  X(number_scales, Numbers)                 \
  X(number_words, Numbers)                  \
  X(numbered_action_nouns, Words)           \
  X(numbered_state_nouns, Words)            \
  X(numbered_state_openers, Words)          \
  X(object_pronouns, Words)                 \
  X(observing_verbs, Words)                 \
  X(occasion_nouns, Words)                  \
  X(occasion_openers, Words)                \
  X(odds_change_verbs, Words)               \
  X(odds_made_other, Words)                 \
  X(odds_nouns, Words)                      \
  X(one_of_fillers, Words)                  \
  X(one_sigma_words, Words)                 \
  X(one_word_negations, Pairs)              \
  X(one_as_a_thing_after, Words)            \
  X(one_word_short_forms, Pairs)            \
  X(operation_kin, Groups)                  \
  X(operation_nouns, Words)                 \
  X(operation_words, Words)                 \
  X(operations_said_by, Keyed)              \
  X(opposite_cases, Pairs)                  \
  X(opposite_events, Groups)                \
  X(opposite_senses, Groups)                \
  X(opposite_words, Words)                  \
  X(or_not_phrases, Words)                  \
  X(order_words, Words)                     \
  X(ordinal_suffixes, Words)                \
  X(ordinal_words, Numbers)                 \
  X(other_group_words, Words)               \
  X(other_methods, Words)                   \
  X(other_quantity_words, Words)            \
  X(other_state_words, Words)               \
  X(otherwise_words, Words)                 \
  X(outcome_comparison_words, Words)        \
  X(outcome_report_words, Words)            \
  X(outcome_verbs, Words)                   \
  X(pair_joiners, Words)                    \
  X(parallel_words, Words)                  \
  X(parameter_names, Keyed)                 \
  X(parameter_nouns, Words)                 \
  X(parameter_words, Words)                 \
  X(part_nouns, Words)                      \
  X(part_whole_links, Words)                \
  X(parts_of_a_unit, Numbers)               \
  X(past_tense_verbs, Words)                \
  X(payoff_aside_openers, Words)            \
  X(payoff_joiners, Words)                  \
  X(payoff_nouns, Words)                    \
  X(payoff_table_meaning, Words)            \
  X(people_nouns, Words)                    \
  X(per_period_words, Words)                \
  X(per_unit_adjectives, Words)             \
  X(per_unit_openers, Words)                \
  X(per_whole_links, Words)                 \
  X(percent_meaning, Words)                 \
  X(percent_shares_in_words, Numbers)       \
  X(percent_units, Words)                   \
  X(percent_words, Words)                   \
  X(phrase_boundaries, Words)               \
  X(phrase_connectors, Words)               \
  X(placed_verbs, Words)                    \
  X(placeholder_words, Words)               \
  X(plain_negations, Words)                 \
  X(plural_endings, Pairs)                  \
  X(plus_minus_phrases, Words)              \
  X(point_null_meaning_words, Words)        \
  X(point_words, Words)                     \
  X(polynomial_meaning, Words)              \
  X(positive_verdict_words, Words)          \
  X(possessive_pronouns, Pairs)             \
  X(possessives, Words)                     \
  X(posterior_words, Words)                 \
  X(power_nouns, Numbers)                   \
  X(power_phrases, Words)                   \
  X(power_words, Numbers)                   \
  X(prediction_words, Words)                \
  X(preference_words, Words)                \
  X(prepositions, Words)                    \
  X(presence_words, Words)                  \
  X(prior_belief_words, Words)              \
  X(prior_closers, Words)                   \
  X(prior_meanings, Words)                  \
  X(prior_openers, Words)                   \
  X(prior_probability_words, Words)         \
  X(prior_words, Words)                     \
  X(pro_verbs, Words)                      \
  X(probabilities_words, Words)             \
  X(probability_list_meaning, Words)        \
  X(probability_nouns, Words)               \
  X(probability_stems, Words)               \
  X(probable_words, Words)                  \
  X(product_words, Words)                   \
  X(purpose_openers, Words)                 \
  X(putting_verbs, Words)                   \
  X(quantity_calls, Pairs)                  \
  X(quantity_stand_ins, Words)              \
  X(quantity_transforms, Words)             \
  X(question_openers, Words)                \
  X(question_short_forms, Pairs)            \
  X(question_verbs, Words)                  \
  X(question_word_slips, Pairs)             \
  X(question_words, Words)                  \
  X(quotient_links, Words)                  \
  X(range_bounds, Pairs)                    \
  X(range_nouns, Words)                     \
  X(range_openers, Words)                   \
  X(range_prepositions, Words)              \
  X(rate_nouns, Words)                      \
  X(rate_raising_adjectives, Words)         \
  X(refusing_verbs, Words)                  \
  X(relative_adverbs, Words)                \
  X(relative_prepositions, Words)           \
  X(relative_pronouns, Words)               \
  X(relative_words, Words)                  \
  X(repeated_label_links, Words)            \
  X(repeated_results, Words)                \
  X(repetition_words, Numbers)              \
  X(replacement_phrases, Words)             \
  X(reported_result_links, Words)           \
  X(reporting_links, Words)                 \
  X(restating_marks, Words)                 \
  X(result_count_nouns, Words)              \
  X(result_nouns, Words)                    \
  X(result_pronouns, Words)                 \
  X(result_reporting_verbs, Words)          \
  X(result_run_joiners, Words)              \
  X(returning_verbs, Words)                 \
  X(row_nouns, Words)                       \
  X(said_of_prepositions, Words)            \
  X(same_chance_phrases, Words)             \
  X(sample_nouns, Words)                    \
  X(sample_size_meaning, Words)             \
  X(sd_names, Words)                        \
  X(seen_words, Words)                      \
  X(shape_measure_powers, Numbers)          \
  X(share_fillers, Words)                   \
  X(share_mean_words, Words)                \
  X(share_nouns, Words)                     \
  X(share_topic_prepositions, Words)        \
  X(share_total_links, Words)               \
  X(share_verbs, Words)                     \
  X(share_words, Words)                     \
  X(share_words_after_one, Words)           \
  X(shared_chance_nouns, Words)             \
  X(short_forms, Pairs)                     \
  X(side_prepositions, Words)               \
  X(sign_operations, Pairs)                 \
  X(sign_words, Pairs)                      \
  X(signal_likelihood_meaning, Words)       \
  X(singular_s_endings, Words)              \
  X(slash_short_forms, Pairs)               \
  X(sound_alike_letters, Groups)            \
  X(split_links, Words)                     \
  X(spread_words, Words)                    \
  X(stand_in_phrases, Words)                \
  X(state_filler_words, Words)              \
  X(state_first_openers, Words)             \
  X(state_hedges, Words)                    \
  X(state_openers, Words)                   \
  X(state_probabilities_meaning, Words)     \
  X(state_probability_after, Words)         \
  X(state_probability_before, Words)        \
  X(stated_calls, Pairs)                    \
  X(statement_openers, Words)               \
  X(stating_verbs, Words)                   \
  X(stem_final_letters, Words)              \
  X(still_to_come_adjectives, Words)        \
  X(still_to_come_words, Words)             \
  X(stop_words, Words)                      \
  X(stranded_prepositions, Words)           \
  X(streak_phrases, Words)                  \
  X(strength_words, Words)                  \
  X(subject_openers, Words)                 \
  X(subtracting_words, Words)               \
  X(success_words, Words)                   \
  X(superlative_heads, Words)               \
  X(superlatives, Words)                    \
  X(summing_to_one_meaning, Words)          \
  X(symbol_short_forms, Pairs)              \
  X(table_kind_words, Pairs)                \
  X(tail_fillers, Words)                    \
  X(telling_verbs, Words)                   \
  X(term_coefficient_meaning, Words)        \
  X(test_agent_nouns, Words)                \
  X(test_nouns, Words)                      \
  X(test_results, Words)                    \
  X(test_stems, Words)                      \
  X(tested_condition_words, Words)          \
  X(thing_name_openers, Words)              \
  X(thing_naming_data_words, Words)         \
  X(threshold_comparisons, Words)           \
  X(threshold_negations, Words)             \
  X(threshold_result_words, Words)          \
  X(time_phrase_openers, Words)             \
  X(time_share_phrases, Words)              \
  X(time_span_nouns, Words)                 \
  X(time_span_short_forms, Pairs)           \
  X(times_in_words, Numbers)                \
  X(trailing_comparisons, Words)            \
  X(true_result_words, Words)               \
  X(true_verdicts, Words)                   \
  X(truth_adjectives, Words)                \
  X(truth_adverbs, Words)                   \
  X(two_sided_things, Words)                \
  X(uncertainty_labels, Words)              \
  X(uncertainty_meaning_stems, Words)       \
  X(uncertainty_stems, Words)               \
  X(uncertainty_words, Words)               \
  X(undone_action_words, Words)             \
  X(uniform_names, Words)                   \
  X(unit_openers, Words)                    \
  X(unlikeness_words, Words)                \
  X(unsure_words, Words)                    \
  X(updated_names, Pairs)                   \
  X(updated_words, Words)                   \
  X(using_verbs, Words)                     \
  X(value_joins, Words)                     \
  X(value_nouns, Words)                     \
  X(value_stand_in_nouns, Words)            \
  X(value_state_openers, Words)             \
  X(value_units, Words)                     \
  X(variance_words, Pairs)                  \
  X(verb_endings, Words)                    \
  X(verb_leads, Words)                      \
  X(verdict_links, Words)                   \
  X(verdict_manners, Pairs)                 \
  X(verdict_names, Pairs)                   \
  X(verdict_reporting_words, Words)         \
  X(verdict_saying_verbs, Words)            \
  X(whole_nouns, Words)                     \
  X(whole_number_meaning, Words)            \
  X(whole_population_words, Words)          \
  X(whole_result_nouns, Words)              \
  X(whole_words, Words)                     \
  X(width_words, Words)                     \
  X(words_of_their_own, Words)              \
  X(words_read_as, Pairs)                   \
  X(words_said_alike, Pairs)                \
  X(words_written_apart, Pairs)             \
  X(worse_end_words, Words)                 \
  X(year_prepositions, Words)               \
  X(yes_or_no_choice_openers, Words)        \
  X(yes_or_no_choice_openers_with_or, Words) \
  X(zero_based_openers, Words)

// The enumerators come from the table list, with a helper macro that keeps the name and drops the
// shape. They count from 0 in list order, so above_words is 0, absence_words is 1 and absent names
// fail to compile. The value is the table's index in Lexicon::tables_, so both must keep the same
// order. Inserting a name shifts all later values: use the names, and never store the numbers. A
// name listed twice is refused as a repeated enumerator. The list is longer than the 256 values of
// one byte, hence 16 bits. The helper is undefined again after use; QV_LEXICON_TABLES stays
// defined for further expansions.
enum class Lex : std::uint16_t {
#define QV_LEXICON_ENUM_(name, shape) name,
  QV_LEXICON_TABLES(QV_LEXICON_ENUM_)
#undef QV_LEXICON_ENUM_
};

// One table of the lexicon. Lookups of a word in a table of another shape find nothing.
class LexTable {
 public:
  // Tells a caller which of the accessors below has something to give. Asking the wrong kind of
  // question is no error: a number_of on a pairs table simply comes back empty, so a table given
  // the wrong shape in the list shows up as words that are never recognised, not as a failure at
  // the call.
  LexShape shape() const { return shape_; }
  // A words or groups table holds the word; a pairs, numbers or keyed table holds it as a key.
  bool contains(std::string_view word) const;
  // The words in data order (the keys, for pairs and numbers).
  const std::vector<std::string>& words() const { return words_; }
  // Serves two shapes from one container. For a groups table each inner list is one set of words
  // that say the same thing; for a keyed table the list at index i belongs to the key at index i
  // of words(). The result is a reference into the table, not a copy, so walking it costs nothing
  // extra, but it must not be used after the table is gone.
  const std::vector<std::vector<std::string>>& groups() const { return groups_; }
  // The group holding the word, or nullptr.
  const std::vector<std::string>* group_of(std::string_view word) const;
  // The word a pairs table gives for `key`.
  std::optional<std::string_view> value_of(std::string_view key) const;
  // Every (key, word) of a pairs table in data order.
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  // Test the optional itself and not the number in it: an empty result means the key is not there,
  // while 0 is a number a table may well hold. With the entry "twelve": 12 the call
  // number_of("twelve") gives 12.0, and number_of("Twelve") gives nothing, because the tables hold
  // lower-case words and the caller has to lower-case the text first. The result is a double so
  // that a table such as fraction_words can hold parts of one.
  std::optional<double> number_of(std::string_view key) const;
  // The words a keyed table gives for `key`, or nullptr.
  const std::vector<std::string>* words_of(std::string_view key) const;

 private:
  // The public side of a table is read-only, so something has to be let in to load it:
  // Lexicon::fill takes a LexTable and writes the private members directly. Those members depend
  // on each other (words, positions, the two bit masks and the parallel lists), and keeping the
  // writing in one class keeps them in step. Other code only gets a const reference through
  // Lexicon::operator[].
  friend class Lexicon;
  // A table that has not been filled counts as an empty words table: no words, no positions and
  // both masks at 0, so a lookup finds nothing. The default says nothing about the shape the table
  // has in the list, so loading has to set it before anyone asks for groups, pairs or numbers.
  LexShape shape_ = LexShape::Words;
  // The backbone of the table, in the order of the data. positions_ stores indexes into this
  // vector, and numbers_ or a keyed table's groups_ run parallel to it, so sorting it, or removing
  // one word, without rebuilding the others would give words the wrong values. If "twelve" stands
  // at index 4, positions_ gives 4 for it and numbers_[4] is its 12. No word appears twice in a
  // table, which is checked on loading, so each has exactly one index.
  std::vector<std::string> words_;
  // Where each word stands in words_: the reader looks words up many thousand times a question.
  std::unordered_map<std::string, std::size_t, WordHash, std::equal_to<>> positions_;
  // The first bytes (modulo 64) and the lengths (64 or more counted as 63) of the words, one bit each: most words
  // looked up share neither with any word of a table, and are told so without a hash.
  std::uint64_t first_bytes_ = 0;
  // The two masks can only rule a word out. For a table of "twelve" and "no", the letter t (116,
  // so bit 52) and the length 6 are set, and so are n and the length 2. "seven" is turned away at
  // once, as neither s nor the length 5 is there. "to" passes both tests, its t coming from one
  // word and its length from the other, so a pass must still be settled by positions_. Each word
  // added to the table has to set its bits in both masks, or lookups would miss it.
  std::uint64_t lengths_ = 0;
  // Gives a mask with a single bit set, to be joined into first_bytes_ when a word is loaded and
  // tested against it when one is looked up. Both sides must use this same function, or a word
  // that is present could be turned away. Bytes 64 apart share a bit: "4" is 52 and "t" is 116,
  // and both fall on bit 52, which costs a needless hash but never a wrong answer. As char may be
  // signed, the byte has to be taken as unsigned before the modulo, or a byte above 127 could give
  // a negative shift.
  static std::uint64_t first_byte_bit(std::string_view word);
  // The counterpart for lengths_, again shared by loading and lookup. The length is capped and not
  // wrapped round: a phrase of 66 bytes goes to bit 63 with the other long ones, where a modulo
  // would put it on bit 2 beside "no" and "of" and weaken the test for short words. The cap also
  // keeps the shift below 64, beyond which shifting a 64-bit value is undefined. Bit 0 stays clear
  // in a loaded table, because the lexicon holds no empty word.
  static std::uint64_t length_bit(std::string_view word);
  // The inner step from a word to its index in words_, from which the parallel lists can be read.
  // It returns a pointer and not a bare index because 0 is a real position, that of the first
  // word: nullptr says the word is absent. Callers must test the pointer and not the number behind
  // it, or the first word of every table would be taken as missing. The pointer is for use at once
  // within the table, not for keeping.
  const std::size_t* position_of(std::string_view word) const;
  // In a keyed table groups_[i] holds the words for the key words_[i]: with "beta" as the first
  // key, groups_[0] is "proportion", "rate", "share". Both vectors must then have the same length.
  // In a groups table each element stands on its own, without a key. group_of and words_of hand
  // out pointers to these inner lists, so adding to the vector after loading could leave earlier
  // results dangling.
  std::vector<std::vector<std::string>> groups_;  // beside words_, for a keyed table
  // Key and word are kept together so that pairs() can hand out both in one pass, in the order of
  // the data. The keys are also what words() returns, so words_[i] and pairs_[i].first name the
  // same key. Lookup runs one way only: with "cosine" standing for "cos", contains("cosine") is
  // true, but contains("cos") is false unless "cos" is a key too. value_of returns a view, not a
  // copy, so its text must not be used after the table is gone.
  std::vector<std::pair<std::string, std::string>> pairs_;
  // numbers_[i] is the number of words_[i], so the two vectors must grow together and keep the
  // same order. Several words may share one number, since only the words have to be distinct; the
  // way back from a number to its word is therefore not unique and has no accessor.
  std::vector<double> numbers_;  // beside words_, for a numbers table
};

// Holds one LexTable for each enumerator of Lex and is meant to be made by parse: the JSON text
// becomes a value, each table's entry goes through fill into its LexTable, and only a fully
// checked set comes out. A fault comes back as the error text in place of a Lexicon, so a caller
// never sees a half-loaded one. A default-constructed Lexicon holds no tables at all and must not
// be indexed. After parsing, tables are reached only through const references, so readers can look
// words up without changing anything.
class Lexicon {
 public:
  // The lexicon from its JSON text, checked: every table the code names is present with its shape and an
  // "about" text, no other table is, every word is a non-empty lower-case text without surrounding blanks, and no
  // word appears twice in one table. The error names the table and the fault.
  static std::expected<Lexicon, std::string> parse(std::string_view text);
  // The cast is needed because a scoped enum does not turn into an index by itself:
  // Lex::absence_words is 1 and so reads tables_[1]. There is no range check. The access relies on
  // parse having stored a table for every enumerator, in the order of the list. The reference
  // points into this Lexicon, so it must not outlive it; keep the Lexicon that parse returned
  // rather than indexing a temporary and holding on to the table.
  const LexTable& operator[](Lex table) const { return tables_[static_cast<std::size_t>(table)]; }

 private:
  // Loads one table from its JSON entry. Success carries no value, as the result is written into
  // the table passed in; a fault comes back as text. The function is static because it runs while
  // the Lexicon is still being put together and needs only its two arguments. It is not told the
  // table's name, while the error parse promises names the table, so the name has to be joined to
  // the fault on the way up. A table may be left partly filled after a fault, which does no harm
  // as long as parse then gives up the whole lexicon.
  static std::expected<void, std::string> fill(LexTable& table, const json::Value& entry);
  // One element for each enumerator of Lex, at the index that is its value; a missing or extra
  // element would shift the tables behind it, and words would be looked up in the wrong one
  // without any error. As a vector it lets parse move the finished lexicon into its result by
  // handing over one buffer, not several hundred tables. It must not be resized once references
  // from operator[] are in use.
  std::vector<LexTable> tables_;
};

// The built-in lexicon, parsed on first use; its check already passed when the program was built.
const Lexicon& lexicon();
// Shorthand for the reader's code, which asks questions such as lex(Lex::articles).contains(word).
// Each call goes through lexicon(), so whichever call comes first in the program also pays for
// parsing the data. It returns a reference, so a loop that tests many words can fetch the table
// once before it starts. inline is required because the body stands in a header that several
// sources may include.
inline const LexTable& lex(Lex table) { return lexicon()[table]; }

// Every word the built-in lexicon's tables hold, their phrases' words too, sorted: words of English, none of them
// a slip.
const std::vector<std::string>& lexicon_words();

// Whether the text holds every word (or phrase) of the lexicon's table: "state probabilities (sum to 1)" holds the
// table that names an input of the states' probabilities.
bool text_holds_all(std::string_view text, Lex table);

}  // namespace qv
