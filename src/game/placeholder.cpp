// Keeps the game library non-empty while modules arrive.
namespace game_placeholder { void placeholder() {} }
