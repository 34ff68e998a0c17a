// Keeps the engine library non-empty while modules arrive.
namespace eng { void placeholder() {} }
