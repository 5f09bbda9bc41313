import { ENVIRONMENT_IDS } from "./environments";
/** The distractions every environment blocks on a fresh installation. */
export const STARTER_PATTERNS = [
    "youtube",
    "netflix",
    "twitch",
    "tiktok",
    "instagram",
    "facebook",
    "reddit",
    "steam",
    "epic games",
    "disney+",
    "primevideo",
    "twitter",
    "x.com",
];
/**
 * Adds the starter rules to every environment, but only into an empty rule table and only when
 * seeding has not been done before, so rules the user deleted stay deleted. Answers whether rules were added.
 */
export async function seedStarterRules(rules, alreadySeeded) {
    if (alreadySeeded)
        return false;
    if ((await rules.all()).length > 0)
        return false;
    for (const environment of ENVIRONMENT_IDS) {
        for (const pattern of STARTER_PATTERNS) {
            await rules.add(environment, "block", pattern);
        }
    }
    return true;
}
