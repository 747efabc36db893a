// Runs cleanly once, then throws: the engine evaluates a library once for
// its tags and once more for its filters.
function OnceNode() {
}
OnceNode.prototype.render = function (context) {
    return "once";
};
function onceFactory(tagContent, parser) {
    return Node("OnceNode");
}
Library.addFactory("onceFactory", "once");

var evaluations = (typeof evaluations === "number") ? evaluations + 1 : 1;
if (evaluations % 2 === 0)
    throw new Error("second evaluation");
