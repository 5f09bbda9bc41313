/** Brand patterns whose sites are not the name followed by ".com", with their bare domains in order. */
export const DOMAIN_ALIASES = new Map([
    ["disney+", ["disneyplus.com"]],
    ["disneyplus", ["disneyplus.com"]],
    ["primevideo", ["primevideo.com"]],
    ["twitter", ["twitter.com", "x.com"]],
    ["steam", ["steampowered.com", "steamcommunity.com"]],
    ["epic games", ["epicgames.com"]],
]);
