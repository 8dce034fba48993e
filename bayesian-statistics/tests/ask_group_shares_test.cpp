// Shares told of groups ("flags 95% of cracked bolts and 3% of sound ones"): placed on the chance of an event
// within a condition's group and within the others, and on how common the condition is, when the words tell the
// two groups apart and say which verdict each share is of; left unread when they do not.
#include "ask_read_case.hpp"

namespace {

using ask_read_case::Case;
using ask_read_case::expect_read;
using ask_support::ask;
using ask_support::text_of;

TEST(AskGroupShares, SharesOfTwoGroupsToldApartArePlaced) {
  const Case cases[] = {
      // The verdict said once, of the first group; "sound" is the others by the rest of the question naming
      // "cracked".
      {"Roughly 2% of the bolts from this line are cracked. An ultrasound check flags 95% of cracked bolts and 3% "
       "of sound ones. If a bolt is flagged, what is the positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.95,"specificity":0.97})",
       "SOLVED"},
      // A signal that lights up, or stays dark, gives its verdicts.
      {"The smoke sensor lights up for 92% of real fires and stays dark for 97% of false starts. Positive likelihood "
       "ratio?",
       "likelihood_ratios", R"({"sensitivity":0.92,"specificity":0.97})", "SOLVED"},
      // "ones" stands for the noun of the other group: "claims" tells neither group apart.
      {"Our fraud model catches 70% of fraudulent claims and correctly clears 95% of legitimate ones. Roughly 4% of "
       "claims are fraudulent. Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.7,"specificity":0.95})",
       "SOLVED"},
      // A group named by one word has no noun for "ones" to stand for, and the whole a share of the whole is of
      // ("claims") names neither group.
      {"About 3% of claims are fraudulent. The screen catches 85% of fraud and correctly clears 96% of honest claims. "
       "If a claim is flagged, how likely is it to be fraudulent?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.03,"sensitivity":0.85,"specificity":0.96})",
       "SOLVED"},
      // The share of the whole stands in another part of the sentence; the whole's noun ("travellers") names neither
      // group, and a share missed is the other verdict's.
      {"A detector misses 8% of the smugglers and alerts on 4% of innocent travellers; 1% of travellers smuggle. "
       "Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.01,"sensitivity":0.92,"specificity":0.96})",
       "SOLVED"},
      // Occasions of every kind ("on any given night", "in a given month") name no group, and "a given" is no
      // condition.
      {"About 25% of the bats in the roost are juveniles. On any given night juveniles leave before dusk 70% of the "
       "time, adults only 20%. A bat just left before dusk: what's the chance it is a juvenile?",
       "bayes_theorem", R"({"p_a":0.25,"p_b_given_a":0.7,"p_b_given_not_a":0.2})", "SOLVED"},
      {"30% of the collared deer are migrants. In a given month migrants cross the river 60% of the time, residents "
       "only 10%. A collar logged a crossing: what's the chance that deer is a migrant?",
       "bayes_theorem", R"({"p_a":0.3,"p_b_given_a":0.6,"p_b_given_not_a":0.1})", "SOLVED"},
      {"30% of the collared deer are migrants. Any given month, migrants cross the river 60% of the time, residents "
       "only 10%. A collar logged a crossing: what's the chance that deer is a migrant?",
       "bayes_theorem", R"({"p_a":0.3,"p_b_given_a":0.6,"p_b_given_not_a":0.1})", "SOLVED"},
      // "those" stands for the group the clause before names, the one whose share of the whole is told.
      {"A pump came back with a leak. 10% of our pumps use the old seal; those leak 20% of the time, the new seal "
       "only 3%. What's the chance this one has the old seal?",
       "bayes_theorem", R"({"p_a":0.1,"p_b_given_a":0.2,"p_b_given_not_a":0.03})", "SOLVED"},
      // Places named by "where …" before each share's clause; a thing named by its number ("well 17") is no value.
      {"About 20% of the wells in the valley sit over an old landfill. Where there is a landfill, a water sample "
       "fails the nitrate test 70% of the time; where there isn't, 10% of the time. The sample from well 17 just "
       "failed. What's the probability there's a landfill under it?",
       "bayes_theorem", R"({"p_a":0.2,"p_b_given_a":0.7,"p_b_given_not_a":0.1})", "SOLVED"},
      // Occasions named by "on …" before each share's clause, the two parts of the sentence joined by a semicolon.
      {"It rains on 30% of April days here. On rainy days the morning is overcast 80% of the time; on dry days, 35% "
       "of the time. This morning is overcast: what's the chance it rains today?",
       "bayes_theorem", R"({"p_a":0.3,"p_b_given_a":0.8,"p_b_given_not_a":0.35})", "SOLVED"},
      // An event of any kind is the one told, though it is a verdict word that passes rather than flags.
      {"About 20% of our hires become team leads. Among team leads, 80% passed the case interview; among the others, "
       "40% passed. A new hire passed it. How likely is it she becomes a team lead?",
       "bayes_theorem", R"({"p_a":0.2,"p_b_given_a":0.8,"p_b_given_not_a":0.4})", "SOLVED"},
      // Each share's group opened in its own clause ("who warm up", "those who skip it"); the one share besides
      // the pair says how common the condition is, though its words ("warm up before a race") are not said again.
      {"From club records, 40% of runners warm up before a race. Runners who warm up finish the race 95% of the "
       "time, while those who skip it finish 80% of the time. Sam finished. How likely is it that he warmed up?",
       "bayes_theorem", R"({"p_a":0.4,"p_b_given_a":0.95,"p_b_given_not_a":0.8})", "SOLVED"},
      // Shares told as probabilities in words: "0.6 of damaged parcels", "with probability 0.7".
      {"Only 0.05 of the parcels we ship get damaged. 0.6 of damaged parcels come back with a complaint, against "
       "0.02 of the others. A parcel came back with a complaint; how likely is it that it was damaged?",
       "bayes_theorem", R"({"p_a":0.05,"p_b_given_a":0.6,"p_b_given_not_a":0.02})", "SOLVED"},
      {"About 0.25 of the trees in the orchard carry blight. A blighted tree drops its leaves early with probability "
       "0.7, and a tree without blight with probability 0.1. This tree dropped its leaves early: what is the chance "
       "it has blight?",
       "bayes_theorem", R"({"p_a":0.25,"p_b_given_a":0.7,"p_b_given_not_a":0.1})", "SOLVED"},
      // How common the condition is, told as a part of a whole.
      {"Our fraud model catches 70% of fraudulent claims and correctly clears 95% of legitimate ones. Roughly 4 in "
       "100 claims are fraudulent. Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.7,"specificity":0.95})",
       "SOLVED"},
      // "everything else" is the others; the share of the whole comes after the pair.
      {"A spam filter catches 88% of junk messages and 2% of everything else; 30% of messages are junk. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.3,"sensitivity":0.88,"specificity":0.98})", "SOLVED"},
      // "correctly clears" the group "without" the condition: the negative verdict, as told.
      {"A metal detector alarms on 97% of bags with a knife and correctly clears 99% of bags without one; 0.1% of "
       "bags hold a knife. Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.001,"sensitivity":0.97,"specificity":0.99})",
       "SOLVED"},
      // A verdict that misses the condition's group is the complement of its sensitivity.
      {"A test misses 10% of sick people and flags 5% of healthy people; 2% are sick. Positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.9,"specificity":0.95})", "SOLVED"},
      // The others' group told first.
      {"The test flags 5% of healthy people and 90% of sick people. 1% of people are sick. What is the negative "
       "predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.01,"sensitivity":0.9,"specificity":0.95})", "SOLVED"},
      // "correctly" as written (the spelling mends would take it for "corrected"), said once of both groups: the
      // positive verdict on the condition's, the negative one on the others'.
      {"The kit correctly identifies 80% of contaminated wells and 96% of uncontaminated wells. 5% of wells are "
       "contaminated. What is the positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.05,"sensitivity":0.8,"specificity":0.96})", "SOLVED"},
      // "wrongly flags" the "uninfected": a positive verdict on the others, the complement of the specificity.
      {"A rapid swab detects 85% of infected children and wrongly flags 6% of uninfected ones. What are the "
       "likelihood ratios?",
       "likelihood_ratios", R"({"sensitivity":0.85,"specificity":0.94})", "SOLVED"},
      // Groups whose words say neither the condition nor its absence, told with opposite verdicts: the group told
      // with the positive verdict is the condition's, whichever comes first.
      {"The rim checker catches 88% of chipped jars and passes 95% of smooth ones. Likelihood ratios?",
       "likelihood_ratios", R"({"sensitivity":0.88,"specificity":0.95})", "SOLVED"},
      {"The gate scanner clears 97% of ordinary bags and alarms on 81% of bags with contraband. Positive likelihood "
       "ratio?",
       "likelihood_ratios", R"({"sensitivity":0.81,"specificity":0.97})", "SOLVED"},
      // Shares that add up to less than one: the negative verdict is the one told of the condition's group.
      {"The tread gauge passes 12% of worn tyres and alerts on 3% of new tyres. Likelihood ratios?",
       "likelihood_ratios", R"({"sensitivity":0.88,"specificity":0.97})", "SOLVED"},
      // Only what is flagged, told of both groups: the chances of one event, not a test's two verdicts.
      {"About 4% of the claims we receive turn out to be fraudulent. Our flagging rule catches 70% of fraudulent "
       "claims but also flags 6% of legitimate ones. If a claim gets flagged, what are the chances it's really fraud?",
       "bayes_theorem", R"({"p_a":0.04,"p_b_given_a":0.7,"p_b_given_not_a":0.06})", "SOLVED"},
      // A clean result is the negative verdict; a scanner's verdicts make it a test.
      {"About 5% of tiles are cracked. Our scanner flags 90% of cracked tiles and gives a clean result for 96% of "
       "sound ones. What share of flagged tiles are cracked?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.05,"sensitivity":0.9,"specificity":0.96})", "SOLVED"},
      // A thing named by its number again ("etcher 3"), and an event's bound said again ("MAPQ below 20 … MAPQ <
      // 20"), are no values.
      {"15% of our lots go through etcher 3. Lots from etcher 3 fail the CD check 12% of the time, lots from the "
       "other etchers 4% of the time. Given a lot failed CD, what's the chance it came from etcher 3?",
       "bayes_theorem", R"({"p_a":0.15,"p_b_given_a":0.12,"p_b_given_not_a":0.04})", "SOLVED"},
      {"About 4% of reads come from a contaminant genome. 70% of contaminant reads end up with MAPQ below 20, versus "
       "10% of genuine reads. Given that a read has MAPQ < 20, what's the chance it's from the contaminant?",
       "bayes_theorem", R"({"p_a":0.04,"p_b_given_a":0.7,"p_b_given_not_a":0.1})", "SOLVED"},
      // An event that is no test's verdict: P(B|A) and P(B|not A) as told.
      {"10% of the orders are rushed. Late delivery happens for 40% of rushed orders and 5% of the others. Given a "
       "late delivery, what is the posterior probability the order was rushed?",
       "bayes_theorem", R"({"p_a":0.1,"p_b_given_a":0.4,"p_b_given_not_a":0.05})", "SOLVED"},
      // The groups' words are the question's own names, though another capability's name says one of them
      // ("power").
      {"Roughly one in twenty of our customers is a power user. 70% of power users open the weekly digest, versus "
       "only 25% of everyone else. Given that someone opened it, how likely is it they are NOT a power user?",
       "bayes_theorem", R"({"p_a":0.05,"p_b_given_a":0.7,"p_b_given_not_a":0.25})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// An event's chance told with a clause of the condition and with one denying it ("if he is the source …; if not,
// …", "0.2 if the host is star-forming and 0.05 if it isn't"); the one other chance is how common the condition is.
TEST(AskGroupShares, ChancesToldWithAndWithoutTheCondition) {
  const Case cases[] = {
      {"Before looking at anything else her chance of being a carrier is 0.5. If she is a carrier, the probability of "
       "three unaffected sons is 0.125; if she isn't, it is 1. Given her sons, what's her updated probability of "
       "being a carrier?",
       "bayes_theorem", R"({"p_a":0.5,"p_b_given_a":0.125,"p_b_given_not_a":1.0})", "SOLVED"},
      {"We'd put the probability that the host is star-forming at 0.7. A DM excess this large has probability 0.2 if "
       "the host is star-forming and 0.05 if it isn't. What's the overall probability of seeing such an excess?",
       "bayes_theorem", R"({"p_a":0.7,"p_b_given_a":0.2,"p_b_given_not_a":0.05})", "SOLVED"},
      // Each group's chance told in a clause of its own, opened by "among".
      {"Default is 4% a year. Among borrowers who default, 65% missed a payment first; among those who repay, only "
       "10% did. A borrower just missed a payment: what's the chance they default?",
       "bayes_theorem", R"({"p_a":0.04,"p_b_given_a":0.65,"p_b_given_not_a":0.1})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

TEST(AskGroupShares, SharesWhoseGroupsOrVerdictsAreNotToldStayUnread) {
  const Case cases[] = {
      // Two groups that neither is the condition's nor the others'.
      {"A sensor flags 70% of parts from line A and 20% of parts from line B; 10% of parts are bad. Positive "
       "predictive value?",
       "diagnostic_test_predictive_values", "{}", "NEEDS_INPUT"},
      // No verdict said of either group.
      {"A clinic sees 90% of sick people and 30% of healthy ones, and 5% of the town is sick. Positive predictive "
       "value?",
       "diagnostic_test_predictive_values", "{}", "NEEDS_INPUT"},
      // Results told one by one are for a capability that counts them, not the one result of predictive values.
      {"Prevalence 2%, sensitivity 85%, specificity 90%. The results were negative, then positive. What is the "
       "positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.85,"specificity":0.9})",
       "NEEDS_INPUT"},
      // So are verdicts given by a count of tests.
      {"About 5% of parcels are damaged. Each scan spots a damaged parcel 80% of the time and clears an intact one "
       "95% of the time. A parcel was flagged by two scans and cleared by one. How sure can we be it's damaged?",
       "bayes_theorem", R"({"p_a":0.05,"p_b_given_a":0.8,"p_b_given_not_a":0.05})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// "without" in the phrase naming the others' group is read with the shares; one anywhere else still stops the
// answer.
TEST(AskGroupShares, ANegationNamingTheOthersGroupIsRead) {
  const Case cases[] = {
      // The verdict said after each group ("... test positive").
      {"93% of divers with the bends test positive, and 6% of divers without the bends also test positive. 4% of "
       "divers have the bends. What is the positive predictive value?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.93,"specificity":0.94})", "SOLVED"},
      {"93% of divers with the bends test positive, and 6% of divers without the bends also test positive. 4% of "
       "divers have the bends. What share of divers without the bends test negative?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.93,"specificity":0.94})",
       "NEEDS_INPUT"},
      // "nobody" tells the others' group, as "the rest" does; the others' share of the whole told beside the
      // condition's is what is left of it.
      {"About 6% of the crates I receive get a spoilage complaint. 50% of the complained-about crates came on Mondays, "
       "against 20% of the crates nobody complained about. If a crate came on a Monday, what's the chance it gets a "
       "complaint?",
       "bayes_theorem", R"({"p_a":0.06,"p_b_given_a":0.5,"p_b_given_not_a":0.2})", "SOLVED"},
      {"30% of our beans come from Brazil and the other 70% from elsewhere. 10% of the Brazilian beans are defective, "
       "against 4% of the rest. A bean is defective: what's the chance it is Brazilian?",
       "bayes_theorem", R"({"p_a":0.3,"p_b_given_a":0.1,"p_b_given_not_a":0.04})", "SOLVED"},
      // A prefix joined by a hyphen ("non-drought summers") denies its word, and tells that group as the others
      // though a word of it ("summer") is said again elsewhere.
      {"The chance of a drought next summer is 25%. Low spring snowpack comes before 80% of droughts and 30% of "
       "non-drought summers. This spring's snowpack is low. What's the drought probability now?",
       "bayes_theorem", R"({"p_a":0.25,"p_b_given_a":0.8,"p_b_given_not_a":0.3})", "SOLVED"},
  };
  for (const Case& c : cases) expect_read(c);
}

// How common the condition is, told as a share of a group: beside other numbers no input takes, as a fraction
// rather than a percentage, and of a condition named only by what the test is for.
TEST(AskGroupShares, AShareOfAGroupWithTheConditionIsItsPrevalence) {
  const Case cases[] = {
      {"A screening test for cracked welds has sensitivity 0.92 and specificity 0.88, and about 3% of welds are "
       "cracked. One weld went through four independent tests: three came back positive and one negative. What's "
       "the probability it is cracked?",
       "sequential_test_posterior",
       R"({"prevalence":0.03,"sensitivity":0.92,"specificity":0.88,"positives":3,"negatives":1})", "SOLVED"},
      {"About 0.1 of the people we screen have the disease. The test has sensitivity 0.9 and specificity 0.95. If "
       "someone tests positive, what's the chance they have the disease?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.1,"sensitivity":0.9,"specificity":0.95})", "SOLVED"},
      // A part of a whole names its group right after the whole; "out of every 100" is a share as "in 100" is.
      {"About one in eight dogs brought to our practice has Lyme disease. The test catches 92 out of every 100 "
       "infected dogs and clears 90 out of every 100 healthy ones. If a dog tests positive, how likely is it that "
       "it really has Lyme disease?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.125,"sensitivity":0.92,"specificity":0.9})", "SOLVED"},
      // The state the asked sentence says again is the condition; the count of runs adds up the results told.
      {"From experience about 0.3 of calls like this are real. We ran three independent confirmations, each with "
       "sensitivity 0.95 and specificity 0.9: two came back positive and one negative. What's the probability the "
       "variant is real now?",
       "sequential_test_posterior",
       R"({"prevalence":0.3,"sensitivity":0.95,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // A verb of making up a whole says the share of its subject, which the test is for.
      {"Our quasar classifier has 95% sensitivity and 98% specificity, and quasars make up about 2% of the point "
       "sources. If it flags something as a quasar, what's the probability it really is one?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.02,"sensitivity":0.95,"specificity":0.98})", "SOLVED"},
      // Any verb of the group, with what the asked sentence says again, tells the condition; the whole that a count
      // of results is taken from counts no verdict.
      {"Our flood sensor has sensitivity 0.8 and specificity 0.95, and about 0.2 of storms here cause street "
       "flooding. If the sensor trips, what's the chance the storm is causing street flooding?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.2,"sensitivity":0.8,"specificity":0.95})", "SOLVED"},
      {"Each parcel goes through the same x-ray check three times, independently. The check has sensitivity 0.85 and "
       "specificity 0.9, and about 4% of parcels like this hide contraband. Two of the three came back positive and "
       "one negative. What's the probability this parcel hides contraband?",
       "sequential_test_posterior",
       R"({"prevalence":0.04,"sensitivity":0.85,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // A count followed by a verb of a verdict counts results of that verdict; in a sentence that states a share,
      // the verb tells how the tests behave, not what they found.
      {"Our fraud checks trip on 80% of fraudulent claims and stay quiet on 90% of honest ones. Around 5% of claims "
       "are fraudulent. On this claim two of the checks tripped and one stayed quiet. What's the probability it is "
       "fraudulent?",
       "sequential_test_posterior",
       R"({"prevalence":0.05,"sensitivity":0.8,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      {"About 10% of new signups are bots. Each of our three independent checks catches a bot 85% of the time and "
       "clears a human 90% of the time. This account was flagged by two checks and cleared by one. How sure can we "
       "be it's a bot?",
       "sequential_test_posterior",
       R"({"prevalence":0.1,"sensitivity":0.85,"specificity":0.9,"positives":2,"negatives":1})", "SOLVED"},
      // A verdict given in a round named by its place, after the rounds counted, is one more result.
      {"About 10% of new signups are bots. Each independent check catches a bot 85% of the time and clears a human "
       "90% of the time. This account was flagged in three rounds and cleared in a fourth. How sure can we be it's a "
       "bot?",
       "sequential_test_posterior",
       R"({"prevalence":0.1,"sensitivity":0.85,"specificity":0.9,"positives":3,"negatives":1})", "SOLVED"},
      // What a test is for names the condition in any form ("screening for leaks … are leaking").
      {"Ultrasonic screening for leaks: 85% sensitivity, 92% specificity, and roughly 4% of the valves in the plant "
       "are leaking. What is the NPV?",
       "diagnostic_test_predictive_values", R"({"prevalence":0.04,"sensitivity":0.85,"specificity":0.92})", "SOLVED"},
      // A state the asked sentence says is the condition's absence is no prevalence.
      {"About 0.9 of the people we screen are healthy. The test has sensitivity 0.9 and specificity 0.95. If someone "
       "tests negative, what's the chance they are healthy?",
       "diagnostic_test_predictive_values", R"({"sensitivity":0.9,"specificity":0.95})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

// A story of a condition and an event is read by the capabilities of conditional chances whatever its words, and
// the asked sentence names the group whose chance is asked: the condition's, the others', or the others' by a
// negation of the condition's.
TEST(AskGroupShares, TheGroupTheQuestionAsksAboutChoosesTheResult) {
  struct Case {
    const char* question;
    const char* target;
  } cases[] = {
      {"About 30% of our app users are on iOS. 80% of iOS users turn push notifications on, versus 10% of Android "
       "users. If a user has push on, what's the probability they're on iOS?",
       "p_a_given_b"},
      {"40% of our site visits come from mobile. 55% of mobile visits bounce, versus 30% of desktop visits. Given "
       "that a visit bounced, what's the chance it was from desktop?",
       "p_not_a_given_b"},
      {"15% of our leads come from partners. 40% of partner leads close, versus 12% of the other leads. A deal just "
       "closed: what's the chance it was not a partner lead?",
       "p_not_a_given_b"},
      // The groups' own words not said again: the condition named by what the share of the whole is said to hold,
      // the others by a word of its absence.
      {"Roughly 6% of our pumps have a worn seal. The vibration monitor alarms on 85% of faulty pumps and on 12% of "
       "the others. It just alarmed on one of them: what's the chance it really has a worn seal?",
       "p_a_given_b"},
      {"Roughly 6% of our pumps have a worn seal. The vibration monitor alarms on 85% of faulty pumps and on 12% of "
       "the others. It just alarmed on one of them: how likely is it that it is actually fine?",
       "p_not_a_given_b"},
      // A group named again by the initials of its words.
      {"About 10% of patients on our ward have a deep vein thrombosis. Leg swelling is seen in 60% of those with a "
       "thrombosis and in 15% of those without. A patient has a swollen leg: what's the chance of a DVT?",
       "p_a_given_b"},
  };
  for (const Case& c : cases) {
    const qv::json::Value result = ask(c.question);
    EXPECT_EQ(text_of(result, "outcome"), "SOLVED") << c.question << "\n" << text_of(result, "message");
    EXPECT_EQ(text_of(result, "capability"), "bayes_theorem") << c.question;
    EXPECT_EQ(text_of(result, "target"), c.target) << c.question;
  }
}

// A question about everyone ("what share of all claims get flagged") asks of neither group: it is never answered
// with the chance of the condition given the event.
TEST(AskGroupShares, AQuestionAboutEveryoneAsksOfNoGroup) {
  const qv::json::Value result =
      ask("Our fraud model catches 70% of fraudulent claims and correctly clears 95% of legitimate ones. Roughly 4% "
          "of claims are fraudulent. What share of all incoming claims will end up flagged?");
  EXPECT_NE(text_of(result, "target"), "p_a_given_b");
  EXPECT_NE(text_of(result, "target"), "ppv");
  // "any one name" speaks of any member, though "names" also named the others' group.
  const qv::json::Value any_one =
      ask("About 4% of the firms we follow get bought out within a year. Heavy insider buying shows up before 50% of "
          "those deals, and for 8% of names that never get a bid. Overall, how often should I expect to see heavy "
          "insider buying on any one name?");
  EXPECT_NE(text_of(any_one, "target"), "p_not_a_given_b");
}

}  // namespace
