import { useLayoutEffect, useRef } from "react";
import { environmentInfo, type Environment } from "../../rules/environments";
import { ruleId, type Rule } from "../../rules/rule";
import { Icon, isIconName } from "../icons";
import { AddField } from "./AddField";
import { editorAccess } from "./editorAccess";
import { EDITOR_PANEL_ID, tabIdOf } from "./EnvironmentTabs";
import { allowOnlyCaption, editorLede } from "./shieldTexts";

interface EditorCardProps {
  environment: Environment;
  rules: readonly Rule[];
  allowOnly: boolean;
  liveEnvironment: Environment | null;
  locked: boolean;
  titlesVisible: boolean;
  onAdd: (kind: Rule["kind"], pattern: string) => Promise<unknown>;
  onRemove: (id: string) => void;
  onAllowOnly: (on: boolean) => void;
}

interface RuleChipProps {
  rule: Rule;
  listName: string;
  removable: boolean;
  onRemove: () => void;
}

function RuleChip({ rule, listName, removable, onRemove }: RuleChipProps) {
  return (
    <li className="shield-chip">
      <span className="shield-chip__pattern">{rule.pattern}</span>
      <button
        type="button"
        className="shield-chip__remove"
        aria-label={`Remove ${rule.pattern} from the ${listName} list`}
        disabled={!removable}
        onClick={onRemove}
      >
        <Icon name="x" size={14} />
      </button>
    </li>
  );
}

/** Where the keyboard focus goes after a chip was removed: the chip now at its place in that list. */
interface FocusAfterRemoval {
  list: "Blocked" | "Allowed";
  index: number;
  id: string;
}

/**
 * The rules of one focus mode: what is blocked, allow-only, what stays allowed. Removing a chip keeps
 * the focus in its list (on the next chip, else the last, else the list's add field).
 */
export function EditorCard({
  environment,
  rules,
  allowOnly,
  liveEnvironment,
  locked,
  titlesVisible,
  onAdd,
  onRemove,
  onAllowOnly,
}: EditorCardProps) {
  const info = environmentInfo(environment);
  const access = editorAccess(environment, liveEnvironment, locked, allowOnly);
  const own = rules.filter((rule) => rule.environment === environment);
  const blocks = own.filter((rule) => rule.kind === "block");
  const allows = own.filter((rule) => rule.kind === "allow");
  const allowPatterns = allows.map((rule) => rule.pattern);
  const card = useRef<HTMLElement>(null);
  const focusAfter = useRef<FocusAfterRemoval | null>(null);

  useLayoutEffect(() => {
    const wanted = focusAfter.current;
    focusAfter.current = null;
    const list = wanted ? card.current?.querySelector<HTMLElement>(`ul[aria-label="${wanted.list}"]`) : null;
    if (!wanted || !list || rules.some((rule) => rule.id === wanted.id)) return;
    const removes = Array.from(list.querySelectorAll<HTMLElement>(".shield-chip__remove:not(:disabled)"));
    const field = list.parentElement?.querySelector<HTMLElement>(".shield-add:not(:disabled)");
    (removes[Math.min(wanted.index, removes.length - 1)] ?? field)?.focus();
  }, [rules]);

  const remove = (rule: Rule, list: FocusAfterRemoval["list"], index: number) => {
    focusAfter.current = { list, index, id: rule.id };
    onRemove(rule.id);
  };
  const holds = (kind: Rule["kind"]) => (pattern: string) => own.some((rule) => rule.id === ruleId(environment, kind, pattern));
  return (
    <section
      ref={card}
      id={EDITOR_PANEL_ID}
      className="shield-card shield-editor"
      role="tabpanel"
      aria-labelledby={tabIdOf(environment)}
      data-level={access.listLocked ? "locked" : undefined}
    >
      <h2 className="shield-editor__title">
        {isIconName(info.icon) ? <Icon name={info.icon} size={20} /> : null}
        {info.label}
      </h2>
      <p className="shield-editor__lede">{editorLede(environment)}</p>

      <div className="shield-editor__section">
        <h3 className="shield-editor__label">
          Blocked <span className="shield-editor__count tabular">{blocks.length}</span>
        </h3>
        <ul className="shield-chips" aria-label="Blocked">
          {blocks.map((rule, index) => (
            <RuleChip
              key={rule.id}
              rule={rule}
              listName="block"
              removable={access.removeBlock}
              onRemove={() => access.removeBlock && remove(rule, "Blocked", index)}
            />
          ))}
        </ul>
        <AddField
          label={`Block an app or site in ${info.label} sessions`}
          placeholder="+ Add a site or app"
          listName="block"
          holds={holds("block")}
          onAdd={(pattern) => onAdd("block", pattern)}
        />
        {blocks.length === 0 ? <p className="shield-editor__empty">Nothing is blocked. Add an app or site above.</p> : null}
      </div>

      <label className="shield-switch">
        <input
          type="checkbox"
          checked={allowOnly}
          disabled={!access.switchAllowOnly}
          onChange={(event) => {
            if (event.target.checked || access.switchAllowOnly) onAllowOnly(event.target.checked);
          }}
        />
        <span className="shield-switch__track" aria-hidden="true" />
        <span className="shield-switch__text">
          <span className="shield-switch__title">Block everything except allowed apps</span>
          <span className="shield-switch__caption">{allowOnlyCaption(allowOnly, allowPatterns)}</span>
        </span>
      </label>

      <div className="shield-editor__section">
        <h3 className="shield-editor__label">
          {allowOnly ? "Allowed — everything else is blocked" : "Always allowed"}{" "}
          <span className="shield-editor__count tabular">{allows.length}</span>
        </h3>
        <ul className="shield-chips" aria-label="Allowed">
          {allows.map((rule, index) => (
            <RuleChip
              key={rule.id}
              rule={rule}
              listName="allowed"
              removable={access.removeAllow}
              onRemove={() => remove(rule, "Allowed", index)}
            />
          ))}
        </ul>
        <AddField
          label={`Always allow an app or site in ${info.label} sessions`}
          placeholder="+ Allow a site or app"
          listName="allowed"
          holds={holds("allow")}
          disabled={!access.addAllow}
          onAdd={(pattern) => (access.addAllow ? onAdd("allow", pattern) : Promise.resolve())}
        />
      </div>

      {access.listLocked ? (
        <p className="shield-editor__lock">
          <Icon name="lock" size={14} /> This list is locked until the session ends. You can still add to it.
        </p>
      ) : null}
      {titlesVisible ? null : (
        <p className="shield-editor__note">
          Window titles are not visible right now, so an entry that names a site only matches once they are.
        </p>
      )}
    </section>
  );
}
